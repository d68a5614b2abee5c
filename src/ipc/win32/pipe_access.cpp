/*
 * Gives the pipe channel its per-user identity. It reads the SID bytes from a process token, puts
 * the current user's SID into the pipe name, and builds a security descriptor that grants only one
 * SID read and write. It also checks that the server end of a connected pipe is a process running
 * as a given SID. SIDs travel as plain byte vectors, so a comparison is a byte-for-byte ==.
 */
#include "ipc/win32/pipe_access.h"

#include <sddl.h>

#include "platform/win32/handle.h"

namespace zorvek::ipc::win32 {

namespace {

std::vector<unsigned char> token_user(HANDLE token) {
  DWORD size = 0;
  // This first call only asks for the size: it fails with no buffer, and size then holds the bytes
  // needed.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
  const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  const auto* bytes = static_cast<const unsigned char*>(sid);
  // The SID points inside buffer, so its bytes are copied into the result before buffer goes away.
  return {bytes, bytes + GetLengthSid(sid)};
}

std::vector<unsigned char> process_user(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  const zorvek::win32::Handle owned(token);
  return token_user(token);
}

}  // namespace

std::vector<unsigned char> current_user_sid() {
  return process_user(GetCurrentProcess());
}

std::optional<std::wstring> pipe_name(const std::string& key) {
  std::vector<unsigned char> sid = current_user_sid();
  if (sid.empty()) return std::nullopt;
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid.data(), &text)) return std::nullopt;
  std::wstring name = std::wstring(L"\\\\.\\pipe\\Zorvek-") + text + L"-";
  LocalFree(text);
  // Each byte of key becomes one wide character as it stands, with no decoding.
  for (const char c : key) name += static_cast<wchar_t>(c);
  return name;
}

UserOnlyAccess::UserOnlyAccess(std::vector<unsigned char> sid) : sid_(std::move(sid)) {
  if (sid_.empty()) return;
  // Room for the ACL header, one allowed ACE and the SID.
  acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + sid_.size());
  auto* acl = reinterpret_cast<ACL*>(acl_.data());
  // The && chain stops at the first failing step, so ready_ stays false and attributes() returns
  // null.
  ready_ = InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) &&
           AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_READ | GENERIC_WRITE, sid_.data()) &&
           InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
           SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE);
  attributes_.nLength = sizeof attributes_;
  attributes_.lpSecurityDescriptor = &descriptor_;
  attributes_.bInheritHandle = FALSE;
}

bool server_runs_as(HANDLE pipe, const std::vector<unsigned char>& sid) {
  ULONG server = 0;
  if (!GetNamedPipeServerProcessId(pipe, &server)) return false;
  const zorvek::win32::Handle process(
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, server));
  if (!process) return false;
  // An empty sid never matches, not even when the server's SID also could not be read.
  return !sid.empty() && process_user(process.get()) == sid;
}

}  // namespace zorvek::ipc::win32
