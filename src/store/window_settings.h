// The main window's settings in the system section of joutai.INI: read once at start, written
// once at the end of the run.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "platform/window_properties.h"
#include "store/ini_file.h"

namespace zorvek {

// The settings as they were at one moment, to be written when the window may be gone.
class WindowSettingsCopy final : public WindowProperties {
 public:
  WindowSettingsCopy() = default;
  explicit WindowSettingsCopy(const WindowProperties& window);
  int property(WindowProperty p) const override { return values_[static_cast<std::size_t>(p)]; }
  void set_property(WindowProperty p, int value) override {
    values_[static_cast<std::size_t>(p)] = value;
  }

 private:
  std::array<int, static_cast<std::size_t>(WindowProperty::maximized) + 1> values_{};
};

// The main window's sizes that the settings keep.
struct WindowSizes {
  int form_width = 0;
  int form_height = 0;
  int active_height = 0;
  int kill_height = 0;
  int split_top = 0;
  bool operator==(const WindowSizes&) const = default;
};

// Which sizes the end of the run stores: only those the user gave the window. The stored sizes
// fitted by the program to a smaller or more scaled screen, a division of the window that only
// followed the layout, or a window never shown are not the user's: the stored ones are then
// written back as they were read.
class GivenSizes {
 public:
  explicit GivenSizes(const WindowSizes& stored) : stored_(stored) {}

  // The stored sizes, as read at start.
  const WindowSizes& stored() const { return stored_; }
  WindowSizes& stored() { return stored_; }
  // The program gave the window this size (placed it, fitted it to the screen).
  void placed(int width, int height) { placed_ = {width, height}; }
  // The user moved the division between the window's two parts.
  void divided() { divided_ = true; }
  // The window has these sizes now, on screen and neither maximized nor minimized.
  void shown(const WindowSizes& sizes);
  // The window has just become maximized with these sizes: a change to them that came first
  // was the maximizing, not the user.
  void maximized(const WindowSizes& sizes);

  // The window's own size once the user has resized it; its division once the user has moved it
  // or resized the window (the division then follows the window).
  WindowSizes to_store() const;

 private:
  WindowSizes stored_;
  std::optional<std::pair<int, int>> placed_;
  bool divided_ = false;
  std::optional<WindowSizes> shown_;
  std::optional<WindowSizes> shown_before_;
};

// What the main window keeps of its settings from start to end, the same for every toolkit: the
// sizes and state the settings ask for at its first showing, and which sizes the user has given it
// since. (The log switch is the window's menu's own.)
class KeptWindowSettings {
 public:
  // The sizes the settings ask for (the designed ones until read), and which the user gave.
  GivenSizes& sizes() { return sizes_; }
  const WindowSizes& wanted() const { return sizes_.stored(); }
  // Whether the window is to come back maximized at its first showing.
  bool wanted_maximized() const { return maximized_; }

  // The value to store for p: now, the window's sizes when it is shown in the normal state;
  // maximized_now, whether it is maximized, once it has been placed.
  int value(WindowProperty p, const std::optional<WindowSizes>& now,
            std::optional<bool> maximized_now) const;
  // Takes p's value as read: true when it changes how the window is placed (to be placed again
  // if it has been already).
  bool take(WindowProperty p, int value);

 private:
  // The designed sizes, the defaults of the settings.
  GivenSizes sizes_{WindowSizes{641, 565, 257, 259, 257}};
  bool maximized_ = false;
};

// Applies the stored settings; a missing key or one that is not a number leaves the property as
// it is (the log check mark: off).
void read_settei(const IniFile& ini, WindowProperties& window);
// The stored state of the log switch ("ログを保存する"): off when missing.
bool logging_on(const IniFile& ini);
// Stores all the settings from the window's properties, in one change of the file.
void write_settei(IniFile& ini, const WindowProperties& window);

}  // namespace zorvek
