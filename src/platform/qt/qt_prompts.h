// Message boxes over QMessageBox, captioned with the application title, with Japanese buttons
// whatever the locale.
#pragma once

#include <QWidget>

#include "platform/prompts.h"
#include "platform/qt/dialog_owner.h"

namespace zorvek {

class QtPrompts : public Prompts {
 public:
  // The boxes belong to parent (see DialogOwner); null before the editor exists.
  explicit QtPrompts(QWidget* parent, bool off_taskbar = false) : owner_(parent, off_taskbar) {}

  Answer ask_yes_no_cancel(const std::string& text) override;
  Answer ask_yes_no(const std::string& text) override;
  void show_message(const std::string& text) override;
  void show_error(const std::string& text) override;

 private:
  DialogOwner owner_;
};

}  // namespace zorvek
