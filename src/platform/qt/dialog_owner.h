// Where the program's dialogs and message boxes appear. While the editor is on screen they belong
// to it: the window manager keeps them above it, and the editor takes the focus back when they
// close, so that the user's next keys go where they were going. While the program lives in the
// tray they stay off the taskbar, as the editor does.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace zorvek {

class DialogOwner {
 public:
  // owner: the window the dialogs belong to (the editor, or a dialog for its own message boxes);
  // null before there is one. off_taskbar: whether the owner stays off the taskbar.
  DialogOwner(QWidget* owner, bool off_taskbar) : owner_(owner), off_taskbar_(off_taskbar) {}

  // The owner when it is on screen, else null: a box over a hidden or minimized window would go
  // out of sight with it.
  QWidget* shown_owner() const;
  // Runs dialog modally and returns its result.
  int exec(QDialog& dialog) const;
  // The same for the boxes a dialog of this owner shows over itself.
  DialogOwner for_dialog(QWidget* dialog) const { return DialogOwner(dialog, off_taskbar_); }

 private:
  QPointer<QWidget> owner_;
  bool off_taskbar_;
};

}  // namespace zorvek
