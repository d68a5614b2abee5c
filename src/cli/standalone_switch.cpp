#include "cli/standalone_switch.h"

#include <vector>

#include "cli/console_prompts.h"
#include "platform/codec.h"
#include "platform/gio/gio_shell.h"
#include "platform/posix/system_clock.h"
#include "platform/window_system_factory.h"
#include "store/environment_store.h"
#include "switch/switch_steps.h"

namespace zorvek::cli {

namespace {

// A list read from the file, as the steps of a switch read the editor's lists.
class StoredList : public ListBox {
 public:
  explicit StoredList(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  int count() const override { return static_cast<int>(lines_.size()); }
  std::string line(int i) const override { return lines_.at(static_cast<std::size_t>(i)); }
  void insert(int i, const std::string& text) override { lines_.insert(lines_.begin() + i, text); }
  void remove(int i) override { lines_.erase(lines_.begin() + i); }
  void replace(int i, const std::string& text) override {
    lines_.at(static_cast<std::size_t>(i)) = text;
  }
  void clear() override { lines_.clear(); }
  bool selected(int) const override { return false; }
  void set_selected(int, bool) override {}
  int current() const override { return -1; }
  void set_current(int) override {}
  bool sorted() const override { return false; }

 private:
  std::vector<std::string> lines_;
};

class LogSwitch : public CheckItem {
 public:
  explicit LogSwitch(bool on) : on_(on) {}
  bool checked() const override { return on_; }
  void set_checked(bool on) override { on_ = on; }

 private:
  bool on_;
};

}  // namespace

ipc::Reply switch_here(const IniFile& ini, const std::string& name) {
  ipc::Reply reply;
  const std::vector<std::string> names = environment_names(ini);
  const int index = find_environment(names, name);
  if (index < 0) {
    reply.status = ipc::Status::unknown_name;
    reply.message = jp("環境「") + name + jp("」はありません");
    return reply;
  }
  const EnvironmentLists lists = load_environment(ini, names[static_cast<std::size_t>(index)]);
  StoredList kill_lst(lists.kill);
  StoredList active_lst(lists.exe);
  LogSwitch flg_log_mnu(ini.read_bool(kSystemSection, "make_log_flg", false));
  const std::unique_ptr<WindowSystem> windows = open_window_system();
  GioShell shell;
  SystemClock clock;
  ConsolePrompts prompts;
  close_and_launch({kill_lst, active_lst, flg_log_mnu, *windows, shell, prompts, clock});
  return reply;
}

}  // namespace zorvek::cli
