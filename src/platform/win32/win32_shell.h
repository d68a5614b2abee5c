// Opening files as Explorer does on a double click: ShellExecuteExW with the "open" verb. The
// system starts a program directly and anything else with the application registered for its
// type; no command interpreter is put in between.
#pragma once

#include <string>

#include "platform/shell.h"

namespace zorvek {

class Win32Shell : public Shell {
 public:
  Win32Shell() = default;
  ~Win32Shell() override;
  Win32Shell(const Win32Shell&) = delete;
  Win32Shell& operator=(const Win32Shell&) = delete;

  OpenResult open(const std::string& file, const std::string& directory) override;

 private:
  // Prepares the thread for the shell's COM objects, which some file types' handlers need. Done
  // at the first opening, not at start: COM's libraries would stay in the memory of a program
  // that may sit in the tray for days without opening anything.
  void prepare_com();

  bool com_tried_ = false;
  bool com_ready_ = false;
};

// What a failed ShellExecuteExW means for the user, from GetLastError() and the old-style code
// it leaves in hInstApp.
OpenResult open_result_of(unsigned long error, long long old_code);

}  // namespace zorvek
