#include "cli/running_copy.h"

#include "platform/codec.h"
#include "switch/switch_report.h"

namespace zorvek::cli {

void RunningCopy::switch_to(const std::string& name, std::function<bool()> caller_waits,
                            std::function<void(const ipc::Reply&)> done) {
  when_free_([this, name, caller_waits = std::move(caller_waits), done = std::move(done)] {
    switch_now(name, caller_waits, done);
  });
}

void RunningCopy::switch_now(const std::string& name, std::function<bool()> caller_waits,
                             const std::function<void(const ipc::Reply&)>& done) {
  // The file as it is now, also when it changed so recently that the form has not followed yet.
  controller_.follow_settings_file();
  if (controller_.environment_tag(name) < 0) {
    ipc::Reply reply;
    reply.status = ipc::Status::unknown_name;
    reply.message = jp("環境「") + name + jp("」はありません");
    done(reply);
    return;
  }
  controller_.switch_to(
      name,
      [done, name](const SwitchResult& result) {
        ipc::Reply reply;
        if (result.ran) {
          reply.report = report_lines(result.report);
        } else if (result.missing) {
          // Deleted or renamed while the switches before it ran: nothing was done.
          reply.status = ipc::Status::unknown_name;
          reply.message =
              jp("環境「") + name + jp("」はもうありません (切り替えを待つ間になくなりました)");
        } else if (result.dropped) {
          // Its command has gone: the reply reaches no one.
          reply.status = ipc::Status::failed;
          reply.message = jp("切り替えませんでした (コマンドが中断されました)");
        } else if (result.failed) {
          // Before anything was closed; the running copy's error box tells what.
          reply.status = ipc::Status::failed;
          reply.message =
              jp("切り替えませんでした (エラーが起きました。Zorvek の画面をご覧ください)");
        } else {
          reply.status = ipc::Status::cancelled;
          reply.message = jp("切り替えませんでした (保存の確認でキャンセルされました)");
        }
        done(reply);
      },
      std::move(caller_waits));
}

}  // namespace zorvek::cli
