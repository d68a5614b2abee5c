// The running copy's side of the command line: what a later `zorvek` hands over is carried out
// here as the tray menu would carry it out.
#pragma once

#include <functional>

#include "editor/main_controller.h"
#include "ipc/handover.h"

namespace zorvek::cli {

class RunningCopy : public ipc::Handler {
 public:
  // show_editor: what "設定" in the tray menu does. when_free runs a switch once the program is
  // free to take it, as the tray menu would be (by default at once).
  using WhenFree = std::function<void(std::function<void()>)>;
  RunningCopy(
      MainController& controller, std::function<void()> show_editor,
      WhenFree when_free = [](std::function<void()> step) { step(); })
      : controller_(controller),
        show_editor_(std::move(show_editor)),
        when_free_(std::move(when_free)) {}

  void show() override { show_editor_(); }
  void switch_to(const std::string& name, std::function<bool()> caller_waits,
                 std::function<void(const ipc::Reply&)> done) override;

 private:
  void switch_now(const std::string& name, std::function<bool()> caller_waits,
                  const std::function<void(const ipc::Reply&)>& done);

  MainController& controller_;
  std::function<void()> show_editor_;
  WhenFree when_free_;
};

}  // namespace zorvek::cli
