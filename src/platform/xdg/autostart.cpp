/*
 * Writes, checks and removes the program's XDG autostart desktop entry. autostart_text quotes the
 * executable with exec_argument, and autostart_enabled searches for that same Exec line, so an
 * entry counts as this program's only when its quoting matches. set_autostart writes "<entry>.new"
 * and renames it over the entry, so the entry is replaced whole; switching off removes the file
 * only when it starts this executable. Every failure is thrown as a StoreError whose text is
 * CP932.
 */
#include "platform/xdg/autostart.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/autostart.h"
#include "platform/codec.h"
#include "store/settings_location.h"
#include "store/store_error.h"

namespace zorvek {

namespace {

// Characters that make an Exec argument need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// The message joins the path, a fixed text and the system's error message, each converted to
// CP932.
[[noreturn]] void fail(const std::filesystem::path& path, const std::error_code& error) {
  throw StoreError(codec::to_cp932(path.string()) + jp(" に書き込めません: ") +
                   codec::to_cp932(error.message()));
}

// A missing or unreadable file gives empty text, which autostart_enabled reads as not enabled.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::filesystem::path autostart_entry() {
  return config_home() / "autostart" / "zorvek.desktop";
}

std::string exec_argument(const std::string& argument) {
  std::string quoted;
  // An empty argument is not plain, so it becomes "" and still counts as one argument.
  const bool plain = argument.find_first_of(kReserved) == std::string::npos && !argument.empty();
  if (!plain) quoted += '"';
  for (const char c : argument) {
    // A '%' is doubled whether quoted or not, so it is never read as a field code.
    if (c == '%') {
      quoted += "%%";
      continue;
    }
    // Inside quotes these four take a backslash; the key's value then doubles every backslash.
    if (!plain && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += "\\\\";
    quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
  }
  if (!plain) quoted += '"';
  return quoted;
}

std::string autostart_text(const std::filesystem::path& executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Zorvek\n"
         "Comment=Switches working environments from the tray\n"
         "Comment[ja]=トレイから作業環境を切り替えます\n"
         "Exec=" +
         exec_argument(executable.string()) +
         "\n"
         "Icon=zorvek\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool autostart_enabled(const std::filesystem::path& entry,
                       const std::filesystem::path& executable) {
  const std::string text = read_text(entry);
  // The surrounding newlines make this match only a whole line; an entry naming another path gives
  // false.
  if (text.find("\nExec=" + exec_argument(executable.string()) + "\n") == std::string::npos) {
    return false;
  }
  // Hidden=true at the start of any line switches the entry off.
  return text.find("\nHidden=true") == std::string::npos;
}

void set_autostart(const std::filesystem::path& entry, const std::filesystem::path& executable,
                   bool on) {
  std::error_code error;
  if (!on) {
    // Another copy's entry is left to that copy.
    if (autostart_enabled(entry, executable) && !std::filesystem::remove(entry, error) && error) {
      fail(entry, error);
    }
    return;
  }
  std::filesystem::create_directories(entry.parent_path(), error);
  if (error) fail(entry.parent_path(), error);
  // The temporary file sits in the same folder, so the rename stays on one file system.
  const std::filesystem::path temporary = entry.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << autostart_text(executable);
    // Closing flushes the stream, so a failed write shows in its state before the rename.
    out.close();
    if (!out) fail(temporary, std::error_code(errno, std::generic_category()));
  }
  std::filesystem::rename(temporary, entry, error);
  if (error) {
    std::error_code ignored;
    // The removal's own error is ignored, so the rename's error is the one thrown.
    std::filesystem::remove(temporary, ignored);
    fail(entry, error);
  }
}

bool autostart_enabled(const std::filesystem::path& executable) {
  return autostart_enabled(autostart_entry(), executable);
}

void set_autostart(const std::filesystem::path& executable, bool on) {
  set_autostart(autostart_entry(), executable, on);
}

}  // namespace zorvek
