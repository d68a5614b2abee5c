#include "switch/environment_switch.h"

#include "store/environment_store.h"
#include "store/kankyou_name.h"
#include "store/window_settings.h"

namespace zorvek {

namespace {

// The log switch of a run without a menu: cleared when the log cannot be opened, never stored.
class LogSwitch : public CheckItem {
 public:
  explicit LogSwitch(bool on) : on_(on) {}
  bool checked() const override { return on_; }
  void set_checked(bool on) override { on_ = on; }

 private:
  bool on_;
};

}  // namespace

void remove_kankyou_items(TrayMenu& tray_pop) {
  for (int n = tray_pop.count() - kFixedTrayItems; n > 0; --n) tray_pop.remove(kFixedTrayItems);
}

void make_kankyou_items(const Selector& kankyou_cmb, TrayMenu& tray_pop) {
  remove_kankyou_items(tray_pop);
  for (int i = 0; i < kankyou_cmb.count(); ++i) tray_pop.append_environment(kankyou_cmb.line(i), i);
}

bool load_for_switch(int tag, EditedEnvironment& edited) {
  // On Cancel the edited environment has put the selector back on its own entry.
  return edited.choose_kankyou(tag);
}

std::optional<SwitchReport> switch_in_process(const IniFile& ini, std::string_view name,
                                              WindowSystem& windows, Shell& shell, Prompts& prompts,
                                              Clock& clock,
                                              const std::filesystem::path& log_folder) {
  // The name as the file matches section names (single-byte letters in either case); the first
  // section that answers is the one a load reads.
  std::optional<std::string> stored;
  for (const std::string& section : environment_names(ini)) {
    if (same_kankyou_name(section, name)) {
      stored = section;
      break;
    }
  }
  if (!stored) return std::nullopt;
  EnvironmentLists lists = load_environment(ini, *stored);
  LogSwitch log(logging_on(ini));
  return run_switch({log, windows, shell, prompts, clock},
                    {*stored, std::move(lists.kill), std::move(lists.exe)}, log_folder);
}

}  // namespace zorvek
