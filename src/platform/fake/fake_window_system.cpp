/*
 * Keeps a desktop as a vector of scripted windows: listing copies them, a close request removes
 * those that close, and gone_windows reports the ids no longer in the vector. Waiting never
 * blocks; it only adds the timeout to waited_, which now() turns into a steady-clock time.
 */
#include "platform/fake/fake_window_system.h"

#include <algorithm>
#include <utility>

namespace zorvek {

void FakeWindowSystem::add(WindowId id, std::string title, bool closes, bool askable) {
  windows_.push_back({{id, std::move(title)}, closes, askable});
}

void FakeWindowSystem::remove(WindowId id) {
  // Every entry with the id goes; an unknown id changes nothing.
  std::erase_if(windows_, [id](const Window& w) { return w.window.id == id; });
}

void FakeWindowSystem::set_owner(WindowId id, const std::string& app_id, std::int64_t pid) {
  for (Window& w : windows_) {
    if (w.window.id != id) continue;
    w.window.app_id = app_id;
    w.window.pid = pid;
  }
}

std::vector<TopLevelWindow> FakeWindowSystem::top_level_windows() {
  // Counted even when nothing can be listed.
  ++enumerations_;
  std::vector<TopLevelWindow> out;
  // Any non-empty reason hides all windows while they stay in windows_ for open().
  if (!unreachable_.empty()) return out;
  for (const Window& w : windows_) out.push_back(w.window);
  return out;
}

bool FakeWindowSystem::request_close(WindowId id) {
  const auto it = std::find_if(windows_.begin(), windows_.end(),
                               [id](const Window& w) { return w.window.id == id; });
  // An unknown or unaskable window is refused and not recorded among the close requests.
  if (it == windows_.end() || !it->askable) return false;
  close_requests_.push_back(id);
  // A window that does not close is recorded as asked yet stays listed.
  if (it->closes) windows_.erase(it);
  return true;
}

std::vector<WindowId> FakeWindowSystem::gone_windows(const std::vector<WindowId>& ids,
                                                     std::chrono::milliseconds timeout) {
  std::vector<WindowId> gone;
  for (const WindowId id : ids) {
    if (!open(id)) gone.push_back(id);
  }
  // A zero timeout is a plain check and no wait; for example ids {1, 2} both open with 500 ms adds
  // 500 ms to waited_ and one to waits_.
  if (gone.empty() && timeout.count() > 0) {
    waited_ += timeout;
    ++waits_;
  }
  return gone;
}

bool FakeWindowSystem::open(WindowId id) const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [id](const Window& w) { return w.window.id == id; });
}

}  // namespace zorvek
