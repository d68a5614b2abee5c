// The running copy's side of the command line: what a later `zorvek` hands over is carried out
// here as the tray menu would carry it out.
#pragma once

#include <functional>

#include "editor/main_controller.h"
#include "ipc/handover.h"

namespace zorvek::cli {

class RunningCopy : public ipc::Handler {
 public:
  // show_editor: what "設定" in the tray menu does.
  RunningCopy(MainController& controller, std::function<void()> show_editor)
      : controller_(controller), show_editor_(std::move(show_editor)) {}

  void show() override { show_editor_(); }
  void switch_to(const std::string& name, std::function<void(const ipc::Reply&)> done) override;

 private:
  MainController& controller_;
  std::function<void()> show_editor_;
};

}  // namespace zorvek::cli
