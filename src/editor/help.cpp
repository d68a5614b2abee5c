#include "editor/help.h"

#include <system_error>

#include "platform/codec.h"
#include "store/settings_location.h"

namespace zorvek {

std::string help_document(const std::filesystem::path& executable) {
  const std::filesystem::path candidates[] = {
      kHelpDocument,
      executable.parent_path() / "doc" / "index.html",
      installed_data_folder(executable) / "doc" / "index.html",
  };
  for (const auto& candidate : candidates) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(candidate, ignored)) continue;
    // A name the program cannot hold in its own text is passed over.
    if (auto name = path_to_cp932_exact(candidate)) return *name;
  }
  return kHelpDocument;
}

void open_help(Shell& shell, Prompts& prompts, const std::filesystem::path& executable) {
  if (shell.open(help_document(executable), "") == OpenResult::not_found) {
    prompts.show_message(jp("ヘルプファイルが見あたらないんだけど．．．"));
  }
}

void open_link(Shell& shell, Prompts& prompts, const std::string& address) {
  if (shell.open(address, "") == OpenResult::not_found) {
    prompts.show_message(jp("ファイルが見あたらないんだけど．．．"));
  }
}

std::string version_text(unsigned major, unsigned minor, unsigned patch, unsigned tweak) {
  return std::to_string(major) + "." + std::to_string(minor) + std::to_string(patch) +
         std::to_string(tweak);
}

}  // namespace zorvek
