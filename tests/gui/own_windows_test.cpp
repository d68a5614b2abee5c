// Close requests that reach the program's own windows, among the desktop's.
#include "platform/qt/own_windows.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QWidget>
#include <chrono>
#include <memory>

#include "platform/fake/fake_window_system.h"
#include "platform/window_title.h"
#include "switch/close_by_title.h"

namespace zorvek {
namespace {

// A window that keeps itself open when asked to close, as one asking its user something would.
class StubbornWidget : public QWidget {
 protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Counts the looks a caller takes at the windows.
class CountingWindows : public WindowSystem {
 public:
  explicit CountingWindows(WindowSystem& inner) : inner_(inner) {}
  std::vector<TopLevelWindow> top_level_windows() override { return inner_.top_level_windows(); }
  bool request_close(WindowId id) override { return inner_.request_close(id); }
  std::vector<WindowId> gone_windows(const std::vector<WindowId>& ids,
                                     std::chrono::milliseconds timeout) override {
    ++looks;
    return inner_.gone_windows(ids, timeout);
  }
  int looks = 0;

 private:
  WindowSystem& inner_;
};

TEST(OwnWindows, AWaitForOwnWindowsOnlyWaitsInsteadOfSpinning) {
  struct Case {
    const char* what;
    bool stubborn;
    bool gone;
  };
  for (const Case& k : {Case{"closes", false, true}, Case{"stays", true, false}}) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<QWidget> widget =
        k.stubborn ? std::make_unique<StubbornWidget>() : std::make_unique<QWidget>();
    widget->show();
    const auto id = static_cast<WindowId>(widget->winId());
    ASSERT_NE(id, 0u);
    FakeWindowSystem desktop;
    desktop.add(id, "Zorvek");
    OwnWindowsFirst own(desktop);
    CountingWindows windows(own);

    const auto begin = std::chrono::steady_clock::now();
    CloseRound round(windows);
    EXPECT_EQ(round.close_by_title("Zorvek").outcome, CloseOutcome::asked);
    // A closed widget loses its native window, which the desktop then reports gone.
    if (!widget->isVisible()) desktop.remove(id);
    round.start_wait();
    round.wait_all();
    const auto took = std::chrono::steady_clock::now() - begin;

    std::vector<KillReport> kills{{"Zorvek", "Zorvek", id, CloseOutcome::asked}};
    round.settle(kills);
    EXPECT_EQ(kills[0].outcome, k.gone ? CloseOutcome::closed : CloseOutcome::still_open);
    EXPECT_TRUE(desktop.close_requests().empty()) << "delivered in-process";
    if (k.gone) {
      EXPECT_LT(took, kCloseWait);
    } else {
      EXPECT_GE(took, kCloseWait);
      EXPECT_LE(windows.looks, 3) << "waited out the bound instead of looking again and again";
    }
  }
}

// On Wayland the desktop's ids are the compositor's: own windows are known by the application id
// and told apart by title; a window of another program with the same title is not ours.
TEST(OwnWindows, OnWaylandOwnWindowsAreKnownByApplicationIdAndTitle) {
  QWidget editor;
  editor.setWindowTitle(QString::fromUtf8("Zorvek 設定"));
  editor.show();
  QWidget hidden;  // a hidden widget is no window on the desktop
  hidden.setWindowTitle(QStringLiteral("Notes"));
  auto notes = std::make_unique<QWidget>();
  notes->setWindowTitle(QStringLiteral("Notes"));
  notes->show();

  FakeWindowSystem desktop;
  const std::string title = window_title_from_utf8("Zorvek 設定");
  desktop.add(900001, title);  // another copy of the program: another application id
  desktop.set_owner(900001, "zorvek-1");
  desktop.add(900002, title);
  desktop.set_owner(900002, "zorvek-2");
  desktop.add(900003, "Notes");
  desktop.set_owner(900003, "zorvek-2");
  desktop.add(900004, "Notes");  // a second own window of that title, but only one is shown:
  desktop.set_owner(900004, "zorvek-2");  // no widget is behind it, so it is a toolkit's helper
  desktop.add(900006, "Zorvek");          // a tooltip or a balloon
  desktop.set_owner(900006, "zorvek-2");
  QWidget tooltip(nullptr, Qt::ToolTip);
  tooltip.setWindowTitle(QStringLiteral("Zorvek"));
  tooltip.show();
  // Another program's window whose id happens to be one of our native ids (Qt's Wayland windows
  // all have 1): not ours.
  const auto native = static_cast<WindowId>(editor.winId());
  desktop.add(native, "foot");
  desktop.set_owner(native, "foot");
  OwnWindowsFirst own(desktop, {false, "zorvek-2"});

  std::vector<WindowId> listed;
  for (const TopLevelWindow& w : own.top_level_windows()) listed.push_back(w.id);
  EXPECT_EQ(listed, (std::vector<WindowId>{900001, 900002, 900003, native}))
      << "the program's own helpers are no windows to close";
  EXPECT_TRUE(own.request_close(native));
  EXPECT_TRUE(editor.isVisible());
  EXPECT_TRUE(own.request_close(900002));
  EXPECT_FALSE(editor.isVisible()) << "delivered in-process";
  EXPECT_TRUE(own.request_close(900001));
  EXPECT_TRUE(own.request_close(900004));
  EXPECT_EQ(desktop.close_requests(), (std::vector<WindowId>{native, 900001, 900004}));

  // A paired window destroyed since is gone, and takes no request.
  notes.reset();
  EXPECT_FALSE(own.request_close(900003));
  EXPECT_EQ(own.gone_windows({900002, 900003}, std::chrono::milliseconds(0)),
            (std::vector<WindowId>{900002, 900003}));

  // On KWin the desktop tells the process instead.
  desktop.set_owner(900003, {}, 4242);
  desktop.add(900005, "Notes");
  desktop.set_owner(900005, {}, 4243);
  auto more_notes = std::make_unique<QWidget>();
  more_notes->setWindowTitle(QStringLiteral("Notes"));
  more_notes->show();
  OwnWindowsFirst by_pid(desktop, {false, {}, 4242});
  by_pid.top_level_windows();
  EXPECT_TRUE(by_pid.request_close(900005));
  EXPECT_EQ(desktop.close_requests().back(), 900005u) << "another process's window";
  EXPECT_TRUE(by_pid.request_close(900003));
  EXPECT_FALSE(more_notes->isVisible());

  // Without an application id of its own, the program knows its windows by their ids only.
  OwnWindowsFirst by_id(desktop);
  by_id.top_level_windows();
  EXPECT_TRUE(by_id.request_close(900002));
  EXPECT_EQ(desktop.close_requests().back(), 900002u);
}

}  // namespace
}  // namespace zorvek
