// Starting at login on Windows: a value named "Zorvek" under the per-user Run key, holding the
// program's quoted path.
#include "platform/autostart.h"

#include <windows.h>

#include <string>

#include "platform/codec.h"
#include "platform/win32/system_message.h"
#include "platform/win32/wide_text.h"
#include "store/store_error.h"

namespace zorvek {

namespace {

constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kValueName = L"Zorvek";

// Quoted so that a path with spaces runs whole; autostart_enabled compares against this same form,
// so both must change together.
std::wstring command(const std::filesystem::path& executable) {
  return L"\"" + executable.wstring() + L"\"";
}

[[noreturn]] void fail(LONG error) {
  throw StoreError(win32::wide_to_cp932(L"HKEY_CURRENT_USER\\" + std::wstring(kRunKey)) +
                   jp(" に書き込めません: ") + win32::system_message(static_cast<DWORD>(error)));
}

// The command the Run value holds; empty when there is none.
std::wstring run_value() {
  // The first call asks only for the size in bytes, terminator included; a missing key or value,
  // or one not of type REG_SZ, reads as empty.
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, nullptr,
                   &size) != ERROR_SUCCESS) {
    return {};
  }
  // One character beyond the reported size, in case the value grew between the calls; a 20-byte
  // value gives 11 characters, so 22 bytes are offered.
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, value.data(),
                   &size) != ERROR_SUCCESS) {
    return {};
  }
  // Cut at the first null, so the terminator is not part of the compared text.
  value.resize(wcsnlen(value.c_str(), value.size()));
  return value;
}

}  // namespace

bool autostart_enabled(const std::filesystem::path& executable) {
  // File names on Windows ignore letter case.
  const std::wstring expected = command(executable);
  const std::wstring value = run_value();
  return CompareStringOrdinal(value.c_str(), static_cast<int>(value.size()), expected.c_str(),
                              static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL;
}

void set_autostart(const std::filesystem::path& executable, bool on) {
  // Turning off writes nothing when the value is absent or names another path, so a Run value for
  // another executable stays.
  if (!on && !autostart_enabled(executable)) return;
  HKEY key = nullptr;
  LONG error = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                               &key, nullptr);
  if (error != ERROR_SUCCESS) fail(error);
  if (on) {
    const std::wstring value = command(executable);
    error = RegSetValueExW(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  } else {
    error = RegDeleteValueW(key, kValueName);
    // A value already gone counts as deleted.
    if (error == ERROR_FILE_NOT_FOUND) error = ERROR_SUCCESS;
  }
  // Closed before fail can throw, so the handle is not leaked.
  RegCloseKey(key);
  if (error != ERROR_SUCCESS) fail(error);
}

}  // namespace zorvek
