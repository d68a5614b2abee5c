#include "cli/running_copy.h"

#include "platform/codec.h"
#include "switch/switch_report.h"

namespace zorvek::cli {

void RunningCopy::switch_to(const std::string& name, std::function<void(const ipc::Reply&)> done) {
  const int tag = controller_.environment_tag(name);
  if (tag < 0) {
    ipc::Reply reply;
    reply.status = ipc::Status::unknown_name;
    reply.message = jp("環境「") + name + jp("」はありません");
    done(reply);
    return;
  }
  controller_.switch_kankyou(tag, [done = std::move(done)](const SwitchResult& result) {
    ipc::Reply reply;
    if (result.ran) {
      reply.report = report_lines(result.report);
    } else {
      // An error before anything was closed has been shown in the running copy's error box.
      reply.status = ipc::Status::cancelled;
      reply.message = jp("切り替えませんでした (保存の確認でキャンセルされました)");
    }
    done(reply);
  });
}

}  // namespace zorvek::cli
