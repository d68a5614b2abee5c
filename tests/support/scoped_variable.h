// An environment variable set for the life of the object, then put back as it was.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zorvek::testing {

class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::string& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) saved_ = old;
    set(value.c_str());
  }
  ~ScopedVariable() { set(saved_ ? saved_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  void set(const char* value) {
#ifdef _WIN32
    // The C runtime's copy and the system's both: the program reads one or the other.
    _putenv_s(name_.c_str(), value != nullptr ? value : "");
    SetEnvironmentVariableA(name_.c_str(), value);
#else
    if (value != nullptr) {
      setenv(name_.c_str(), value, 1);
    } else {
      unsetenv(name_.c_str());
    }
#endif
  }

  std::string name_;
  std::optional<std::string> saved_;
};

// The variable that names the folder the program's state folder lies in.
#ifdef _WIN32
inline constexpr const char* kStateHomeVariable = "LOCALAPPDATA";
#else
inline constexpr const char* kStateHomeVariable = "XDG_STATE_HOME";
#endif

}  // namespace zorvek::testing
