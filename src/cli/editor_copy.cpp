#include "cli/editor_copy.h"

#include <optional>
#include <string>

#include "cli/console.h"
#include "cli/console_prompts.h"
#include "editor/command.h"
#include "ipc/channel.h"
#include "platform/codec.h"
#include "store/settings_location.h"

namespace zorvek::cli {

int run_editor_copy(Prompts& prompts, const std::filesystem::path& ini,
                    const std::function<int(WaitingHandover& handover)>& editor) {
  // Else the editor would start without environments and fail at every save without a reason.
  if (const std::string problem = settings_folder_problem(ini); !problem.empty()) {
    print_error(problem);
    prompts.show_error(problem);
    return static_cast<int>(ipc::Status::failed);
  }
  int status = 0;
  run_command(prompts, [&] {
    // Listening from the start, before the start-up question about kept edits: a command given
    // meanwhile waits for the editor instead of going to a second copy.
    WaitingHandover handover;
    ipc::HandoverServer server(handover);
    std::string error;
    switch (server.listen(ini, error)) {
      case ipc::Listening::yes:
        break;
      case ipc::Listening::taken:
        // Another copy started at the same moment and answers for the file first.
        status = show_running_copy(ini).value_or(0);
        return;
      case ipc::Listening::unavailable:
        print_error(jp("コマンドラインからの操作を受け付けられません: ") + codec::to_cp932(error));
        break;
    }
    status = editor(handover);
  });
  return status;
}

}  // namespace zorvek::cli
