// Close requests that reach the program's own windows, among the desktop's.
#include "platform/qt/own_windows.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QWidget>
#include <chrono>
#include <memory>

#include "platform/fake/fake_window_system.h"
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

}  // namespace
}  // namespace zorvek
