#include "cli/console.h"

#include <chrono>
#include <exception>
#include <optional>
#include <string>

#include "cli/console_prompts.h"
#include "cli/standalone_switch.h"
#include "cli/wait_notice.h"
#include "ipc/channel.h"
#include "platform/codec.h"
#include "store/environment_store.h"
#include "store/settings_location.h"

namespace zorvek::cli {

namespace {

int finish(const ipc::Reply& reply) {
  for (const auto& line : reply.report) print_out(line);
  if (!reply.message.empty()) print_error(reply.message);
  return static_cast<int>(reply.status);
}

int list_environments(const IniFile& ini) {
  // As the tray lists them: each environment once, under its first spelling.
  for (const auto& name : environment_names(ini)) print_out(name);
  return 0;
}

// How long a request handed over may take before the command says what it waits for: longer
// than any switch whose windows all answer.
constexpr std::chrono::seconds kNoticeAfter{3};

// Hands request over to the running copy, if one runs; once it has the request and keeps this
// waiting longer than a moment, the user is told what for. (No thread is started when no copy
// runs, as on a plain start.)
std::optional<ipc::Reply> hand_over_telling(const std::filesystem::path& ini,
                                            const ipc::wire::RequestMessage& request,
                                            const std::string& waiting_for) {
  std::optional<WaitNotice> notice;
  return ipc::hand_over(ini, request, [&] {
    notice.emplace(kNoticeAfter, [waiting_for] { print_error(waiting_for); });
  });
}

int switch_environment(const std::filesystem::path& ini, const std::string& name) {
  // The running copy may be waiting for its user: a dialog open there, the save question, a
  // message of the switch.
  const std::optional<ipc::Reply> reply = hand_over_telling(
      ini, {ipc::Request::switch_to, name},
      jp("動いている Zorvek が切り替えを終えるのを待っています（そちらで開いている"
         "質問や入力の画面を閉じると続きます）"));
  if (reply) return finish(*reply);
  return finish(switch_here(IniFile(ini), name));
}

}  // namespace

std::optional<int> run_without_gui(const CommandLine& command,
                                   const std::filesystem::path& executable) {
  if (command.action == Action::start || command.action == Action::show) return std::nullopt;
  if (command.action == Action::usage) {
    print_error(command.error);
    print_error(jp("使い方は zorvek --help で表示されます"));
    return static_cast<int>(ipc::Status::usage);
  }
  try {
    const std::filesystem::path ini = settings_path(executable);
    if (command.action == Action::help) {
      print_out(help_text(ini.string()));
      return 0;
    }
    // Else an unusable folder would read as one without environments.
    if (const std::string problem = settings_folder_problem(ini); !problem.empty()) {
      print_error(problem);
      return static_cast<int>(ipc::Status::failed);
    }
    switch (command.action) {
      case Action::list:
        return list_environments(IniFile(ini));
      case Action::switch_to:
        return switch_environment(ini, command.name);
      default:
        return std::nullopt;
    }
  } catch (const std::exception& e) {
    print_error(e.what());
    return static_cast<int>(ipc::Status::failed);
  }
}

std::optional<int> show_running_copy(const std::filesystem::path& ini) {
  // A running copy that does not answer (stopped, or stuck) would otherwise keep this start
  // waiting without a word.
  const std::optional<ipc::Reply> reply = hand_over_telling(
      ini, {ipc::Request::show, {}},
      jp("すでに動いている Zorvek が設定画面を開くのを待っています（応答がありません。"
         "そのプロセスが止まっていないか確かめてください）"));
  if (!reply) return std::nullopt;
  return finish(*reply);
}

}  // namespace zorvek::cli
