// joutai.INI watched on disk while the program runs.
#include "platform/qt/settings_file_watch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "temp_dir.h"

namespace zorvek {
namespace {

// Runs the event loop until changed() has run at least once more than before, or for ms.
bool seen_change(const int& changes, int before, int ms = 5000) {
  QElapsedTimer took;
  took.start();
  while (changes == before && took.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  return changes > before;
}

// Lets a burst of changes settle, however many times it is told.
void settle(const int& changes) {
  while (seen_change(changes, changes, 500)) {
  }
}

void write(const std::filesystem::path& path, const std::string& text) {
  testing::write_file(path, text);
}

TEST(SettingsFileWatchTest, FollowsTheFileThroughEveryWayOfReplacingIt) {
  const testing::TempDir dir;
  const std::filesystem::path folder = dir.path() / "zorvek";
  const std::filesystem::path ini = folder / "joutai.INI";
  std::filesystem::create_directory(folder);
  write(ini, "[a]\r\n");
  int changes = 0;
  SettingsFileWatch watch(ini, [&] { ++changes; });

  // Each case: what is done first, if anything, and then the change to be seen.
  struct Case {
    const char* how;
    std::function<void()> first;
    std::function<void()> change;
  };
  const auto nothing = [] {};
  const Case cases[] = {
      {"written in place", nothing, [&] { write(ini, "[a]\r\n[b]\r\n"); }},
      {"renamed over", nothing,
       [&] {
         write(folder / "new.INI", "[c]\r\n");
         std::filesystem::rename(folder / "new.INI", ini);
       }},
      // The whole folder removed, or moved away, and made again later, as a copy from another
      // machine may do: the new file is seen.
      {"its folder made again", [&] { std::filesystem::remove_all(folder); },
       [&] {
         std::filesystem::create_directory(folder);
         write(ini, "[d]\r\n");
       }},
      {"its folder moved away and another put in its place",
       [&] { std::filesystem::rename(folder, dir.path() / "zorvek.old"); },
       [&] {
         std::filesystem::create_directory(folder);
         write(ini, "[e]\r\n");
       }},
      {"written in place again", nothing, [&] { write(ini, "[f]\r\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.first();
    // Each change on its own, once what came before has settled.
    settle(changes);
    const int before = changes;
    c.change();
    EXPECT_TRUE(seen_change(changes, before));
  }
}

}  // namespace
}  // namespace zorvek
