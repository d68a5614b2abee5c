// Runs the Windows test programs (test_windows, record_open) that lie beside the test, and reads
// what they record.
#pragma once

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/wide_text.h"

namespace zorvek::testing {

using win32::wide_to_utf8;
inline std::wstring wide(const std::string& utf8) {
  return win32::utf8_to_wide(utf8);
}

// The folder of the running test program, with a trailing backslash.
inline std::wstring program_folder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// A folder of its own under the temporary folder, removed with what it holds.
class TempFolder {
 public:
  TempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    path_ = std::wstring(base) + L"zvk" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(GetTickCount64());
    if (!CreateDirectoryW(path_.c_str(), nullptr)) throw std::runtime_error("temporary folder");
  }
  ~TempFolder() {
    std::wstring from = path_ + L'\0';
    SHFILEOPSTRUCTW remove{};
    remove.wFunc = FO_DELETE;
    remove.pFrom = from.c_str();
    remove.fFlags = FOF_NO_UI;
    SHFileOperationW(&remove);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

inline std::vector<std::string> read_lines(const std::wstring& file) {
  std::vector<std::string> lines;
  std::ifstream in(file.c_str(), std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The test_windows program with these arguments after the record file; ended when this goes.
class WindowProgram {
 public:
  WindowProgram(const std::wstring& record, const std::vector<std::wstring>& args) {
    std::wstring command = L"\"" + program_folder() + L"test_windows.exe\" \"" + record + L"\"";
    for (const std::wstring& a : args) command += L" \"" + a + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_)) {
      throw std::runtime_error("test_windows.exe could not be started");
    }
    CloseHandle(process_.hThread);
  }
  ~WindowProgram() {
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 5000);
    CloseHandle(process_.hProcess);
  }
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;
  DWORD pid() const { return process_.dwProcessId; }

 private:
  PROCESS_INFORMATION process_{};
};

// Waits until condition() holds, at most limit; whether it did.
template <typename Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace zorvek::testing
