#include "cli/running_copy.h"

#include "platform/codec.h"

namespace zorvek::cli {

void RunningCopy::switch_to(const std::string& name, std::function<void(const ipc::Reply&)> done) {
  ipc::Reply reply;
  const int tag = controller_.environment_tag(name);
  if (tag < 0) {
    reply.status = ipc::Status::unknown_name;
    reply.message = jp("環境「") + name + jp("」はありません");
    done(reply);
    return;
  }
  switch (controller_.switch_kankyou(tag)) {
    case SwitchResult::switched:
      break;
    case SwitchResult::cancelled:
      reply.status = ipc::Status::cancelled;
      reply.message = jp("保存の確認でキャンセルされたので、切り替えませんでした");
      break;
    case SwitchResult::busy:
      reply.status = ipc::Status::failed;
      reply.message = jp("別の切り替えが終わっていないので、切り替えませんでした");
      break;
    case SwitchResult::failed:
      reply.status = ipc::Status::failed;
      reply.message = jp("切り替えの途中でエラーが起きました");
      break;
  }
  done(reply);
}

}  // namespace zorvek::cli
