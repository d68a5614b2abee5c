#include "platform/qt/outside_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "editor/main_controller.h"

namespace zorvek {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written before the handlers are installed and cleared after they are removed.
volatile sig_atomic_t g_write_fd = -1;
MainController* g_controller = nullptr;

// How far an end from outside has come. A further signal ends the program at once, except while
// what it keeps is being written: then it ends the moment that is written.
enum Stage : sig_atomic_t { kRunning, kStoring, kStored };
volatile sig_atomic_t g_stage = kRunning;
volatile sig_atomic_t g_pending = 0;  // a signal that came while storing

extern "C" void end_by(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

extern "C" void on_signal(int sig) {
  const int saved = errno;
  if (g_stage == kStored) end_by(sig);
  if (g_stage == kStoring) {
    g_pending = sig;
  } else {
    const char byte = static_cast<char>(sig);
    // A full pipe already holds a signal to act on.
    [[maybe_unused]] const ssize_t written = write(g_write_fd, &byte, 1);
  }
  errno = saved;
}

// Runs store with further signals held back until it is through; then a signal that came
// meanwhile ends the program, as it would have at once.
template <typename Store>
void storing(Store store) {
  g_stage = kStoring;
  store();
  g_stage = kStored;
  if (const int sig = g_pending; sig != 0) end_by(sig);
}

extern "C" void on_file_limit(int) {}

extern "C" void at_exit() {
  if (g_controller != nullptr) storing([] { g_controller->end_abruptly(); });
}

// Sets the action of each of the signals, leaving alone one that was ignored when the program
// started (nohup): whoever started it wants it to outlive the terminal.
void set_action(void (*handler)(int)) {
  for (const int sig : kSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
  }
}

}  // namespace

OutsideEnd::OutsideEnd(MainController& controller) : controller_(controller) {
  if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_write_fd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { signalled(); });
    set_action(on_signal);
  }
  // A file-size limit makes a write fail, to be told and written elsewhere, instead of ending the
  // program on the spot with the edits it was keeping aside. Caught rather than ignored, so that
  // the programs it launches get the default back.
  struct sigaction file_limit {};
  file_limit.sa_handler = on_file_limit;
  sigemptyset(&file_limit.sa_mask);
  file_limit.sa_flags = SA_RESTART;
  sigaction(SIGXFSZ, &file_limit, nullptr);
  // Each time the loop is about to wait, the state an abrupt end would store is noted.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          [this] { controller_.note_end_state(); });
  g_controller = &controller;
  static const bool hooked = std::atexit(at_exit) == 0;
  static_cast<void>(hooked);
}

OutsideEnd::~OutsideEnd() {
  g_controller = nullptr;
  if (notifier_ == nullptr) return;
  set_action(SIG_DFL);
  g_write_fd = -1;
  close(pipe_[0]);
  close(pipe_[1]);
}

void OutsideEnd::signalled() {
  char bytes[16];
  while (read(pipe_[0], bytes, sizeof bytes) > 0) {
  }
  // A second signal ends the program at once, should this end ever hang; but never before the
  // unsaved edits are kept aside.
  notifier_->setEnabled(false);
  storing([this] { controller_.end_from_outside(); });
}

}  // namespace zorvek
