// Waiting for the program's own modal dialogs to close before a request from outside (the command
// line's hand-over) changes what the editor shows: an entry being edited, files being chosen or a
// question being answered would otherwise act on lists that changed under it. The tray menu
// cannot be opened while one is up, so this is what it gets as well.
#pragma once

#include <QObject>
#include <functional>

namespace zorvek {

// Runs step at once when no modal dialog is open, else once none is open any more (looked at a
// few times a second). Nothing runs after context is gone.
void after_modal_dialogs(QObject* context, std::function<void()> step);

}  // namespace zorvek
