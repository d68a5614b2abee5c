#include "cli/running_copy.h"

#include "platform/codec.h"
#include "store/environment_store.h"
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
  const int tag = controller_.environment_tag(name);
  if (tag < 0) {
    ipc::Reply reply;
    reply.status = ipc::Status::unknown_name;
    // One written into the file by hand since the start is not in the menus: --list shows it.
    const bool in_file = find_environment(environment_names(controller_.joutai_ini()), name) >= 0;
    reply.message = jp("環境「") + name +
                    (in_file ? jp("」は、動いている Zorvek の起動後に joutai.INI に書き加えられた"
                                  "ため、まだ切り替えられません。Zorvek を起動し直してください")
                             : jp("」はありません"));
    done(reply);
    return;
  }
  controller_.switch_kankyou(
      tag,
      [done](const SwitchResult& result) {
        ipc::Reply reply;
        if (result.ran) {
          reply.report = report_lines(result.report);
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
