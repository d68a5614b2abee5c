// Waiting a little for a file that another program holds open without sharing it.
#pragma once

#include <windows.h>

#include <algorithm>
#include <array>

namespace zorvek::win32 {

// What a file held open by another program without sharing gives.
inline constexpr std::array<DWORD, 2> kHeldByOthers = {ERROR_SHARING_VIOLATION,
                                                       ERROR_LOCK_VIOLATION};
// The same when replacing it: a rename over a file held without FILE_SHARE_DELETE is denied.
inline constexpr std::array<DWORD, 3> kHeldByOthersOnReplace = {
    ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_ACCESS_DENIED};

// Runs attempt (returning ERROR_SUCCESS or the failure's error code) again every 20 ms while it
// fails with one of the errors, for at most budget_ms milliseconds. The last error code.
template <typename Errors, typename Attempt>
DWORD retry_while(const Errors& errors, DWORD budget_ms, Attempt attempt) {
  const ULONGLONG end = GetTickCount64() + budget_ms;
  for (;;) {
    const DWORD error = attempt();
    if (std::find(errors.begin(), errors.end(), error) == errors.end()) return error;
    if (GetTickCount64() >= end) return error;
    Sleep(20);
  }
}

}  // namespace zorvek::win32
