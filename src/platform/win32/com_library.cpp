/*
 * Loads ole32.dll on first use and looks up each function by name once, keeping both in
 * function-local statics. Each wrapper returns false or does nothing when the library or the
 * export is missing. S_OK and S_FALSE both count as success.
 */
#include "platform/win32/com_library.h"

#include <objbase.h>
#include <ole2.h>
#include <windows.h>

namespace zorvek::win32 {

namespace {

// The function name exports from ole32.dll, or null when the library or the function is missing.
template <typename Function>
Function ole32_function(const char* name) {
  // Loaded once for the whole process and never freed, so the function pointers the wrappers cache
  // stay valid.
  static const HMODULE library = LoadLibraryW(L"ole32.dll");
  if (library == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

bool com_initialize() {
  using Initialize = HRESULT(WINAPI*)(LPVOID, DWORD);
  static const auto initialize = ole32_function<Initialize>("CoInitializeEx");
  if (initialize == nullptr) return false;
  const HRESULT result = initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // S_FALSE means COM was already set up on this thread; it still owes a com_uninitialize.
  return result == S_OK || result == S_FALSE;
}

void com_uninitialize() {
  using Uninitialize = void(WINAPI*)();
  static const auto uninitialize = ole32_function<Uninitialize>("CoUninitialize");
  if (uninitialize != nullptr) uninitialize();
}

bool ole_initialize() {
  using Initialize = HRESULT(WINAPI*)(LPVOID);
  static const auto initialize = ole32_function<Initialize>("OleInitialize");
  if (initialize == nullptr) return false;
  const HRESULT result = initialize(nullptr);
  return result == S_OK || result == S_FALSE;
}

void com_free(void* memory) {
  if (memory == nullptr) return;
  using Free = void(WINAPI*)(LPVOID);
  static const auto free = ole32_function<Free>("CoTaskMemFree");
  if (free != nullptr) free(memory);
}

}  // namespace zorvek::win32
