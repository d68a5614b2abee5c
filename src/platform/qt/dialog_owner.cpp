#include "platform/qt/dialog_owner.h"

#include <QWindow>

#include "platform/qt/qt_translations.h"
#include "platform/x11/taskbar.h"

namespace zorvek {

QWidget* DialogOwner::shown_owner() const {
  if (owner_ == nullptr || !owner_->isVisible() || owner_->isMinimized()) return nullptr;
  return owner_;
}

int DialogOwner::exec(QDialog& dialog) const {
  // Qt's own texts in the dialog (buttons, the edit fields' menus) are wanted from now on.
  load_qt_translations();
  QWidget* owner = shown_owner();
  // A dialog without a parent widget would otherwise belong to the whole program, and the window
  // manager hands the focus to any window when it closes.
  dialog.winId();
  if (dialog.parentWidget() == nullptr) {
    dialog.windowHandle()->setTransientParent(owner != nullptr ? owner->windowHandle() : nullptr);
  }
  // The window manager drops the mark whenever the dialog is hidden: set it at every showing.
  if (off_taskbar_) keep_off_taskbar(dialog.winId());
  const int result = dialog.exec();
  if (owner != nullptr && owner_ != nullptr && owner_->isVisible()) {
    owner_->raise();
    owner_->activateWindow();
  }
  return result;
}

}  // namespace zorvek
