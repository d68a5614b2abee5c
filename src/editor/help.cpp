/*
 * Picks the help document and the read-me's launch entry, preferring, for help, the current
 * directory's file, then the file shipped_file finds, then a relative path, and opens help or a
 * link through the Shell, telling the user only on not_found; it also builds the version text.
 */
#include "editor/help.h"

#include <optional>
#include <system_error>

#include "platform/codec.h"
#include "store/settings_location.h"

namespace zorvek {

namespace {

// path as an entry the program can hold in its own text; nothing when it cannot.
std::optional<std::string> as_entry(const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  return path_to_cp932_exact(*path);
}

}  // namespace

std::string help_document(const std::filesystem::path& executable) {
  // Checked through an error code, so a failure reads as absent rather than throwing.
  std::error_code ignored;
  if (std::filesystem::is_regular_file(kHelpDocument, ignored)) return kHelpDocument;
  return as_entry(shipped_file(executable, std::filesystem::path("doc") / "index.html"))
      .value_or(kHelpDocument);
}

std::string readme_entry(const std::filesystem::path& executable) {
  // Written as the system's users write a path: ".\Readme.txt" on Windows.
  constexpr char kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
  return as_entry(shipped_file(executable, kReadme))
      .value_or(std::string(".") + kSeparator + kReadme);
}

void open_help(Shell& shell, Prompts& prompts, const std::filesystem::path& executable) {
  // Any result other than not_found shows no message.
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
  // Parts above 9 run together too: 1, 12, 3, 0 gives "1.1230".
  return std::to_string(major) + "." + std::to_string(minor) + std::to_string(patch) +
         std::to_string(tweak);
}

}  // namespace zorvek
