// What the user must know about the desktop (such as a missing GNOME Shell extension), said once,
// when the editor is first shown.
#pragma once

#include <string>

class QWidget;

namespace zorvek {

// Shows notice (CP932) in an information box over editor the first time editor is shown, if
// notice is not empty, and makes it the tooltip of the editor's open-window list (handle_lst).
// A program that stays in the tray says nothing until the editor opens.
void tell_when_first_shown(QWidget* editor, const std::string& notice);

}  // namespace zorvek
