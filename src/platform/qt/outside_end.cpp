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

extern "C" void on_signal(int sig) {
  const int saved = errno;
  const char byte = static_cast<char>(sig);
  // A full pipe already holds a signal to act on.
  [[maybe_unused]] const ssize_t written = write(g_write_fd, &byte, 1);
  errno = saved;
}

extern "C" void at_exit() {
  if (g_controller != nullptr) g_controller->end_abruptly();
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
  // A second signal ends the program at once, should this end ever hang.
  set_action(SIG_DFL);
  notifier_->setEnabled(false);
  controller_.end_from_outside();
}

}  // namespace zorvek
