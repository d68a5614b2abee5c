// Who may reach the running copy's named pipe: the user it runs as, on this machine, and no one
// else.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorvek::ipc::win32 {

// The SID of the user this process runs as, in the token's own bytes; empty when unknown.
std::vector<unsigned char> current_user_sid();

// The pipe of the copy running for the joutai.INI of key (address_key) as this user:
// "\\.\pipe\Zorvek-<SID>-<key>". The user is in the name because pipe names are shared by every
// session of the machine. Nothing when the user's SID is unknown.
std::optional<std::wstring> pipe_name(const std::string& key);

// A security descriptor whose DACL lets only sid reach the pipe (read and write).
class UserOnlyAccess {
 public:
  explicit UserOnlyAccess(std::vector<unsigned char> sid);
  // Nothing when the descriptor could not be built.
  SECURITY_ATTRIBUTES* attributes() { return ready_ ? &attributes_ : nullptr; }

 private:
  std::vector<unsigned char> sid_;
  std::vector<unsigned char> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
  bool ready_ = false;
};

// Whether the process at the server end of a client's pipe runs as sid: a pipe of the same name
// made first by another user must not receive this user's commands.
bool server_runs_as(HANDLE pipe, const std::vector<unsigned char>& sid);

}  // namespace zorvek::ipc::win32
