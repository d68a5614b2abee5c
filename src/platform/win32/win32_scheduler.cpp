/*
 * Runs each task once after its delay from a windowless thread timer, keyed by timer id in one
 * process-wide map that every instance shares. run_task kills the timer, then moves the task out
 * and erases its entry before calling it, so the task may call later() again. A negative delay
 * counts as zero, and a task whose timer could not be made is dropped.
 */
#include "platform/win32/win32_scheduler.h"

#include <windows.h>

#include <map>

namespace zorvek {

namespace {

// Timers without a window are told apart by their ids only.
std::map<UINT_PTR, std::function<void()>>& pending() {
  static std::map<UINT_PTR, std::function<void()>> tasks;
  return tasks;
}

void CALLBACK run_task(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  const auto found = pending().find(id);
  if (found == pending().end()) return;
  const std::function<void()> task = std::move(found->second);
  pending().erase(found);
  task();
}

}  // namespace

Win32Scheduler::~Win32Scheduler() {
  for (const auto& [id, task] : pending()) KillTimer(nullptr, id);
  pending().clear();
}

void Win32Scheduler::later(std::chrono::milliseconds delay, std::function<void()> task) {
  const auto ms = static_cast<UINT>(std::max<std::chrono::milliseconds::rep>(delay.count(), 0));
  const UINT_PTR id = SetTimer(nullptr, 0, ms, run_task);
  if (id != 0) pending()[id] = std::move(task);
}

}  // namespace zorvek
