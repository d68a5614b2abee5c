// Ending from outside, for the Qt program: SIGTERM, SIGINT and SIGHUP (logout, shutdown, Ctrl+C in
// the terminal it was started from), and the loss of the X display. A signal handler may do next
// to nothing, so it only writes the signal's number into a pipe that the event loop watches; the
// program then ends as at the session's end, without a question. When the display is lost, Qt's
// X11 plugin calls exit() from inside the event loop: an exit-time hook then stores what the
// controller noted the last time the loop was idle, without touching a widget.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace zorvek {

class MainController;

class OutsideEnd : public QObject {
 public:
  // Installed for the life of the object; one at a time.
  explicit OutsideEnd(MainController& controller);
  ~OutsideEnd() override;
  OutsideEnd(const OutsideEnd&) = delete;
  OutsideEnd& operator=(const OutsideEnd&) = delete;

 private:
  void signalled();

  MainController& controller_;
  QSocketNotifier* notifier_ = nullptr;
  int pipe_[2] = {-1, -1};
};

}  // namespace zorvek
