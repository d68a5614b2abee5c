// The main window's settings in the system section of joutai.INI: read once at start, written
// once at the end of the run.
#pragma once

#include <array>
#include <cstddef>

#include "platform/window_properties.h"
#include "store/ini_file.h"

namespace zorvek {

// The six settings as they were at one moment, to be written when the window may be gone.
class WindowSettingsCopy final : public WindowProperties {
 public:
  WindowSettingsCopy() = default;
  explicit WindowSettingsCopy(const WindowProperties& window);
  int property(WindowProperty p) const override { return values_[static_cast<std::size_t>(p)]; }
  void set_property(WindowProperty p, int value) override {
    values_[static_cast<std::size_t>(p)] = value;
  }

 private:
  std::array<int, static_cast<std::size_t>(WindowProperty::split_top) + 1> values_{};
};

// Applies the stored settings; a missing key or one that is not a number leaves the property as
// it is (the log check mark: off).
void read_settei(const IniFile& ini, WindowProperties& window);
// The stored state of the log switch ("ログを保存する"): off when missing.
bool logging_on(const IniFile& ini);
// Stores all six settings from the window's properties, in one change of the file.
void write_settei(IniFile& ini, const WindowProperties& window);

}  // namespace zorvek
