#include "editor/main_controller.h"

#include <string>
#include <utility>

#include "editor/command.h"
#include "editor/help.h"
#include "editor/kill_list.h"
#include "editor/launch_list.h"
#include "editor/open_window_list.h"
#include "editor/settings_file_follow.h"
#include "editor/typed_entry.h"
#include "editor/window_search.h"
#include "platform/codec.h"
#include "store/environment_store.h"
#include "store/kankyou_name.h"
#include "store/settings_location.h"
#include "store/window_settings.h"
#include "switch/environment_switch.h"
#include "switch/switch_steps.h"

namespace zorvek {

MainController::MainController(const MainView& view, const Desktop& desktop,
                               const std::filesystem::path& executable)
    : view_(view),
      desktop_(desktop),
      executable_(executable),
      joutai_ini_(settings_path(executable)),
      edited_(joutai_ini_, view.kankyou_cmb, view.kill_lst, view.active_lst, view.prompts) {
  edited_.set_save_as([this] { return save_as_kankyou(environment_parts()); });
}

bool MainController::command(const std::function<void()>& body) {
  const bool whole = run_command(view_.prompts, body);
  // Also noted here, not only when the loop is idle: the display may be gone before it is.
  if (end_state_) note_end_state();
  return whole;
}

EnvironmentParts MainController::environment_parts() {
  return {joutai_ini_,      edited_,        view_.kankyou_cmb,  view_.kill_lst,
          view_.active_lst, view_.tray_pop, view_.get_name_dlg, view_.prompts};
}

void MainController::form_create() {
  command([&] {
    fill_window_list(view_.handle_lst, desktop_.windows);
    view_.count_lbl.set_text("1");
    read_settei(joutai_ini_, view_.properties);

    Selector& selector = view_.kankyou_cmb;
    selector.clear();
    const std::vector<std::string> sections = joutai_ini_.read_sections();
    if (sections.empty()) {
      // First run. Stay on screen even when the sample cannot be written, so that the user sees
      // the error and the window.
      hide_done_flg_ = true;
      selector.append(write_sample_environment(joutai_ini_));
    } else {
      for (const auto& name : listed_kankyou_names(sections)) selector.append(name);
      hide_done_flg_ = false;
    }
    selector.set_current_index(selector.count() > 0 ? 0 : -1);
    edited_.clear_changed();
    edited_.load_kankyou();
    // A file with no environment (only the system section): a new one, as after the last delete.
    if (selector.count() == 0) edited_.unbind(default_kankyou_name(selector));
    zorvek::make_kankyou_items(selector, view_.tray_pop);
  });
  // Edits kept aside when the program was last ended from outside; restored ones stay on screen.
  command([&] {
    if (offer_kept_edits(environment_parts())) hide_done_flg_ = true;
  });
  note_end_state();
}

bool MainController::form_close_query() {
  bool answered = false;
  command([&] {
    answered = edited_.ask_save();
    // Asked once, while the window is still on screen: it goes without asking again.
    if (view_.app.tray_available()) {
      view_.app.hide_main_window();
    } else {
      view_.app.minimize_main_window();
    }
  });
  return answered;
}

void MainController::end_pop_click() {
  command([&] {
    if (!edited_.ask_save()) return;
    // Also when asked from a message box of a running switch: what it queued must not run after
    // the user chose to end.
    quitting_ = true;
    drop_queued();
    view_.app.quit();
  });
}

bool MainController::end_of_session(bool may_ask) {
  if (!may_ask) {
    end_from_outside();
    return true;
  }
  const bool may_end = form_close_query();
  // Nothing more is launched into a session that is ending.
  if (may_end) drop_queued();
  // The process may not outlive the session long enough to end normally.
  command([&] { write_settei(joutai_ini_, view_.properties); });
  return may_end;
}

void MainController::form_destroy() {
  // A switch that was waiting for its windows when the program was told to end is finished, so
  // that its launches and its log are not lost halfway; switches queued after it are dropped.
  // After an end from outside it waits no more and launches nothing: it only closes its log.
  drop_queued();
  if (run_) {
    while (!ended_ && !run_->wait(kCloseWait)) {
    }
    finish_switch();
  }
  if (!ended_) command([&] { write_settei(joutai_ini_, view_.properties); });
  remove_kankyou_items(view_.tray_pop);
}

void MainController::end_from_outside() {
  if (ended_) return;
  ended_ = true;
  // The close requests sent stay sent, but nothing is launched into a desktop being left: not even
  // by a switch whose launches wait on a message box now.
  if (run_) run_->stop_launching();
  store_end_state(joutai_ini_,
                  take_end_state(view_.properties, edited_, view_.kill_lst, view_.active_lst));
  view_.app.quit();
}

void MainController::note_end_state() {
  end_state_ = take_end_state(view_.properties, edited_, view_.kill_lst, view_.active_lst);
}

void MainController::end_abruptly() noexcept {
  if (ended_ || !end_state_) return;
  ended_ = true;
  store_end_state(joutai_ini_, *end_state_);
}

void MainController::kankyou_cmb_change() {
  command([&] { edited_.kankyou_cmbChange(); });
}

void MainController::kankyou_cmb_typed() {
  command([&] { edited_.load_kankyou(); });
}

namespace {

// How often the event loop looks at the windows a switch waits for.
constexpr std::chrono::milliseconds kPollInterval{10};

}  // namespace

void MainController::switch_kankyou(int tag, SwitchDone done) {
  const Selector& selector = view_.kankyou_cmb;
  switch_to(tag >= 0 && tag < selector.count() ? selector.line(tag) : std::string(),
            std::move(done));
}

void MainController::switch_to(const std::string& name, SwitchDone done,
                               std::function<bool()> still_wanted) {
  queued_.push_back({name, std::move(done), std::move(still_wanted)});
  start_switches();
}

void MainController::drop_queued() {
  for (QueuedSwitch& dropped : std::exchange(queued_, {})) {
    if (dropped.done) dropped.done(SwitchResult{});
  }
}

void MainController::start_switches() {
  // Once the program is to end, none starts; form_destroy drops those queued.
  while (!switching_ && !queued_.empty() && !ended_ && !quitting_) {
    QueuedSwitch next = std::move(queued_.front());
    queued_.pop_front();
    if (next.still_wanted && !next.still_wanted()) {
      SwitchResult dropped;
      dropped.dropped = true;
      if (next.done) next.done(dropped);
      continue;
    }
    // Looked up only now: the environments may have changed while it waited.
    const int tag = find_exact(view_.kankyou_cmb, next.name);
    if (tag < 0) {
      command([&] {
        view_.app.notify(jp("切り替えませんでした"),
                         jp("環境「") + next.name + jp("」はもうありません。"));
      });
      SwitchResult result;
      result.missing = true;
      if (next.done) next.done(result);
      continue;
    }
    switching_ = true;
    const bool whole = command([&] {
      // The end may have come while the save question was up.
      if (!load_for_switch(tag, edited_) || ended_) return;
      const SwitchServices services{view_.flg_log_mnu, desktop_.windows, desktop_.shell,
                                    view_.prompts, desktop_.clock};
      auto run = std::make_unique<SwitchRun>(
          services, switch_target(edited_.kankyou_name(), view_.kill_lst, view_.active_lst));
      run->send_close_requests();
      run_ = std::move(run);
    });
    if (!run_) {
      switching_ = false;
      SwitchResult result;
      result.failed = !whole;
      if (next.done) next.done(result);
      continue;
    }
    run_done_ = std::move(next.done);
    run_still_wanted_ = std::move(next.still_wanted);
    if (desktop_.scheduler != nullptr) {
      desktop_.scheduler->later(std::chrono::milliseconds(0), [this] { poll_switch(); });
      return;
    }
    while (!run_->wait(kCloseWait)) {
    }
    finish_switch();
  }
}

void MainController::poll_switch() {
  if (!run_) return;  // finished meanwhile, as the program ended
  if (!ended_ && !run_->wait(std::chrono::milliseconds(0))) {
    desktop_.scheduler->later(kPollInterval, [this] { poll_switch(); });
    return;
  }
  finish_switch();
  start_switches();
}

void MainController::finish_switch() {
  SwitchResult result;
  if (ended_) run_->stop_launching();
  command([&] {
    result.report = run_->launch_all();
    result.ran = true;
  });
  run_.reset();
  SwitchDone done = std::move(run_done_);
  run_done_ = nullptr;
  const bool given_up = run_still_wanted_ && !run_still_wanted_();
  run_still_wanted_ = nullptr;
  if (result.ran && !ended_) {
    command([&] {
      mark_switched(result.report.environment);
      ReportSummary summary = report_summary(result.report);
      // The one who asked is not there to read the report: the user learns it here.
      if (given_up) summary = given_up_summary(result.report);
      if (!summary.title.empty()) view_.app.notify(summary.title, summary.text);
    });
  }
  switching_ = false;
  if (done) done(result);
}

int MainController::environment_tag(const std::string& name) const {
  std::vector<std::string> names;
  for (int i = 0; i < view_.kankyou_cmb.count(); ++i) names.push_back(view_.kankyou_cmb.line(i));
  return find_environment(names, name);
}

void MainController::make_kankyou_items() {
  command([&] { zorvek::make_kankyou_items(view_.kankyou_cmb, view_.tray_pop); });
}

void MainController::follow_settings_file() {
  command([&] { zorvek::follow_settings_file(environment_parts()); });
}

void MainController::get_list_btnClick() {
  command([&] { fill_window_list(view_.handle_lst, desktop_.windows); });
}

void MainController::handle_lstClick() {
  command([&] {
    for (int i = 0; i < view_.handle_lst.count(); ++i) {
      if (view_.handle_lst.selected(i)) view_.count_lbl.set_text(std::to_string(i + 1));
    }
  });
}

void MainController::make_kankyou_click() {
  command([&] { make_kankyouClick(environment_parts()); });
}

void MainController::change_kankyouname() {
  command([&] {
    const std::string old_name = edited_.kankyou_name();
    if (change_kankyouname_actExecute(environment_parts())) {
      follow_marked(old_name, edited_.kankyou_name());
    }
  });
}

void MainController::saveas_kankyou() {
  command([&] { saveas_kankyou_actExecute(environment_parts()); });
}

void MainController::save_kankyou() {
  command([&] { save_kankyou_actExecute(environment_parts()); });
}

void MainController::delete_kankyou() {
  command([&] {
    const std::string old_name = edited_.kankyou_name();
    if (delete_kankyouClick(environment_parts())) follow_marked(old_name, std::nullopt);
  });
}

void MainController::mark_switched(std::optional<std::string> name) {
  switched_ = std::move(name);
  view_.tray_pop.mark_environment(switched_.value_or(std::string()));
  view_.app.set_tray_tip(switched_ ? "Zorvek - " + *switched_ : std::string("Zorvek"));
}

void MainController::follow_marked(const std::string& old_name,
                                   const std::optional<std::string>& new_name) {
  if (switched_ && same_kankyou_name(*switched_, old_name)) mark_switched(new_name);
  // A queued switch goes to the environment asked for under its new name.
  if (!new_name) return;
  for (QueuedSwitch& queued : queued_) {
    if (same_kankyou_name(queued.name, old_name)) queued.name = *new_name;
  }
}

void MainController::add_titles() {
  command([&] { kill_sbtnClick(view_.handle_lst, view_.kill_lst, edited_); });
}

void MainController::delete_kill() {
  command([&] { delete_kill_popClick(view_.kill_lst, edited_); });
}

void MainController::sort_kill() {
  command([&] { sort_kill_popClick(view_.kill_lst); });
}

void MainController::edit_kill() {
  command([&] { kill_lstDblClick(view_.kill_lst, view_.get_name_dlg, view_.prompts, edited_); });
}

void MainController::kill_process() {
  command([&] { kill_process_popClick(view_.kill_lst, desktop_.windows); });
}

void MainController::kill_kidou() {
  command([&] { kill_kidou_actExecute(view_.handle_lst, desktop_.windows); });
}

void MainController::add_titles_by_key() {
  command([&] { add_titles_selecting(view_.handle_lst, view_.kill_lst, edited_); });
}

void MainController::input_kill() {
  command(
      [&] { input_kill_actExecute(view_.kill_lst, view_.get_name_dlg, view_.prompts, edited_); });
}

void MainController::input_active() {
  command([&] {
    input_active_actExecute(view_.active_lst, view_.get_name_dlg, view_.prompts, edited_);
  });
}

void MainController::add_active_files(const std::vector<std::string>& utf8_paths) {
  command([&] { add_active_actExecute(utf8_paths, view_.active_lst, edited_, view_.prompts); });
}

void MainController::drop_files(const std::vector<std::string>& utf8_paths) {
  command([&] { zorvek::drop_files(utf8_paths, view_.active_lst, edited_, view_.prompts); });
}

void MainController::action_active() {
  command([&] { action_active_actExecute(view_.active_lst, desktop_.shell, view_.prompts); });
}

void MainController::sort_active() {
  command([&] { sort_active_actExecute(view_.active_lst); });
}

void MainController::edit_active() {
  command([&] {
    edit_active_actExecute(view_.active_lst, view_.get_name_dlg, view_.prompts, edited_);
  });
}

void MainController::delete_active() {
  command([&] { delete_active_actExecute(view_.active_lst, edited_); });
}

void MainController::search() {
  command([&] { search_btnClick(view_.handle_lst, view_.get_name_dlg, view_.count_lbl); });
}

void MainController::next_search() {
  command([&] { next_btnClick(view_.handle_lst, view_.get_name_dlg, view_.count_lbl); });
}

void MainController::tray_icon_minimize() {
  command([&] {
    view_.app.hide_main_window();
    // Whatever the answer, the window stays in the tray; unsaved changes stay marked.
    edited_.ask_save();
  });
}

void MainController::tray_icon_restore() {
  command([&] {
    fill_window_list(view_.handle_lst, desktop_.windows);
    view_.app.show_main_window();
  });
}

void MainController::settei_pop_click() {
  command([&] {
    fill_window_list(view_.handle_lst, desktop_.windows);
    view_.app.show_main_window();
    view_.app.restore_main_window();
  });
}

void MainController::help_click() {
  command([&] { open_help(desktop_.shell, view_.prompts, executable_); });
}

}  // namespace zorvek
