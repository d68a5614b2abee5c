// A Win32 handle closed when it goes out of scope.
#pragma once

#include <windows.h>

#include <utility>

namespace zorvek::win32 {

// Owns one handle and closes it once; both INVALID_HANDLE_VALUE and null count as empty, since
// Win32 calls return either on failure.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() { reset(); }
  // Moving leaves the source empty, so only the destination closes the handle.
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.h_, INVALID_HANDLE_VALUE));
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  // Closes the held handle before taking h; with no argument it just empties this.
  void reset(HANDLE h = INVALID_HANDLE_VALUE) {
    if (h_ != INVALID_HANDLE_VALUE && h_ != nullptr) CloseHandle(h_);
    h_ = h;
  }
  HANDLE get() const { return h_; }
  // Gives the handle up unclosed; the caller then closes it.
  HANDLE release() { return std::exchange(h_, INVALID_HANDLE_VALUE); }
  explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }

 private:
  HANDLE h_ = INVALID_HANDLE_VALUE;
};

}  // namespace zorvek::win32
