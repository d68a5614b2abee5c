// The windows a close benchmark closes: each titled with its number in brackets, the ones of a
// run spread over the whole stacking order and different in every run.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zorvek::bench {

// The kill entry that names window index alone.
inline std::string entry(int index) {
  char text[16];
  std::snprintf(text, sizeof text, "[%03d]", index);
  return text;
}

// The closes windows of run, out of windows in all.
inline std::vector<int> targets(int run, int windows, int closes) {
  std::vector<int> out;
  out.reserve(static_cast<std::size_t>(closes));
  for (int k = 0; k < closes; ++k) out.push_back(k * (windows / closes) + run);
  return out;
}

}  // namespace zorvek::bench
