#include "store/window_settings.h"

#include <string>
#include <utility>

#include "store/environment_store.h"
#include "store/ini_syntax.h"

namespace zorvek {

namespace {

struct Setting {
  WindowProperty property;
  const char* key;
  bool is_flag;
  // Written only when on or already in the file: a file written by a program that never knew the
  // key stays as it was while the setting is off.
  bool only_when_on = false;
};

// In the order they are read and written.
constexpr Setting kSettings[] = {
    {WindowProperty::log_checked, "make_log_flg", true},
    {WindowProperty::form_width, "form_width", false},
    {WindowProperty::form_height, "form_height", false},
    {WindowProperty::active_height, "active_height", false},
    {WindowProperty::kill_height, "kill_height", false},
    {WindowProperty::split_top, "split_top", false},
    // Missing from older files: not maximized.
    {WindowProperty::maximized, "form_maximized", true, true},
};

}  // namespace

static_assert(kSettings[0].property == WindowProperty::log_checked);

bool logging_on(const IniFile& ini) {
  return ini.read_bool(kSystemSection, kSettings[0].key, false);
}

WindowSettingsCopy::WindowSettingsCopy(const WindowProperties& window) {
  for (const Setting& s : kSettings) set_property(s.property, window.property(s.property));
}

void read_settei(const IniFile& ini, WindowProperties& window) {
  // The file is read once for all of them.
  const IniDocument doc = ini.read();
  for (const Setting& s : kSettings) {
    // A missing key or one that is not a number gives the default: off, or the value as it is.
    int value = s.is_flag ? 0 : window.property(s.property);
    if (const auto text = doc.value(kSystemSection, s.key)) {
      value = ini::parse_integer(*text).value_or(value);
    }
    window.set_property(s.property, s.is_flag ? (value != 0 ? 1 : 0) : value);
  }
}

void write_settei(IniFile& ini, const WindowProperties& window) {
  ini.update([&](IniDocument& doc) {
    for (const Setting& s : kSettings) {
      const int value = window.property(s.property);
      if (s.only_when_on && value == 0 && !doc.value(kSystemSection, s.key)) continue;
      doc.set_value(kSystemSection, s.key,
                    s.is_flag ? (value != 0 ? "1" : "0") : std::to_string(value));
    }
  });
}

void GivenSizes::shown(const WindowSizes& sizes) {
  if (shown_ && *shown_ == sizes) return;
  shown_before_ = std::exchange(shown_, sizes);
}

void GivenSizes::maximized(const WindowSizes& sizes) {
  if (shown_ && *shown_ == sizes) shown_ = std::exchange(shown_before_, std::nullopt);
}

WindowSizes GivenSizes::to_store() const {
  WindowSizes out = stored_;
  if (!shown_) return out;
  const WindowSizes& given = *shown_;
  const bool resized =
      !placed_ || given.form_width != placed_->first || given.form_height != placed_->second;
  if (resized) {
    out.form_width = given.form_width;
    out.form_height = given.form_height;
  }
  if (resized || divided_) {
    out.active_height = given.active_height;
    out.kill_height = given.kill_height;
    out.split_top = given.split_top;
  }
  return out;
}

int KeptWindowSettings::value(WindowProperty p, const std::optional<WindowSizes>& now,
                              std::optional<bool> maximized_now) const {
  GivenSizes given = sizes_;
  if (now) given.shown(*now);
  const WindowSizes sizes = given.to_store();
  switch (p) {
    case WindowProperty::log_checked:
      break;
    case WindowProperty::form_width:
      return sizes.form_width;
    case WindowProperty::form_height:
      return sizes.form_height;
    case WindowProperty::active_height:
      return sizes.active_height;
    case WindowProperty::kill_height:
      return sizes.kill_height;
    case WindowProperty::split_top:
      return sizes.split_top;
    case WindowProperty::maximized:
      // A window never shown keeps what was stored.
      return maximized_now.value_or(maximized_) ? 1 : 0;
  }
  return 0;
}

bool KeptWindowSettings::take(WindowProperty p, int value) {
  WindowSizes& stored = sizes_.stored();
  switch (p) {
    case WindowProperty::log_checked:
      return false;
    case WindowProperty::form_width:
      stored.form_width = value;
      return true;
    case WindowProperty::form_height:
      stored.form_height = value;
      return true;
    case WindowProperty::kill_height:
      stored.kill_height = value;
      return true;
    case WindowProperty::active_height:
      // The launch group fills, and the splitter sits on, whatever the kill group leaves: kept
      // only to be written back as read.
      stored.active_height = value;
      return false;
    case WindowProperty::split_top:
      stored.split_top = value;
      return false;
    case WindowProperty::maximized:
      maximized_ = value != 0;
      return true;
  }
  return false;
}

}  // namespace zorvek
