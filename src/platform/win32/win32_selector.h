// Selector over an editable Win32 combo box (CBS_DROPDOWN). Each entry keeps its own CP932 bytes.
#pragma once

#include <windows.h>

#include "platform/selector.h"

namespace zorvek {

class Win32Selector : public Selector {
 public:
  explicit Win32Selector(HWND combo) : combo_(combo) {}
  ~Win32Selector() override;
  Win32Selector(const Win32Selector&) = delete;
  Win32Selector& operator=(const Win32Selector&) = delete;

  int count() const override;
  std::string line(int i) const override;
  void append(const std::string& text) override;
  void remove(int i) override;
  void clear() override;
  int current_index() const override;
  void set_current_index(int i) override;
  std::string text() const override;

  // Whether the edit field shows the current entry unchanged (rather than a typed text).
  bool shows_current() const;

 private:
  const std::string* bytes(int i) const;
  void free_entries();

  HWND combo_;
};

}  // namespace zorvek
