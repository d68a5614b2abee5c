// The settings file survives a writer killed at any moment, and two running copies that save at
// the same time lose nothing. Both run the real store in separate processes (store_helper).
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "store/environment_store.h"
#include "support/temp_dir.h"
#include "versions.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace zorvek {
namespace {

using testing::read_file;
using testing::write_file;

// A helper process, started, killed at once, and waited for.
#ifdef _WIN32
using Process = HANDLE;
constexpr Process kNoProcess = nullptr;
// The exit code a killed helper is given: one it never ends with itself.
constexpr UINT kKilled = 137;

Process start_helper(std::vector<std::string> args) {
  args.insert(args.begin(), ZORVEK_STORE_HELPER);
  // No argument holds a quote or ends in a backslash: quoting each is enough.
  std::string command;
  for (const auto& a : args) command += "\"" + a + "\" ";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return kNoProcess;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

bool kill_helper(Process process) {
  return TerminateProcess(process, kKilled) != FALSE;
}

// Its exit code.
int wait_for(Process process) {
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return static_cast<int>(code);
}

bool was_killed(int status) {
  return status == static_cast<int>(kKilled);
}
// A process takes Wine about half a second to start: fewer kills keep the run short.
constexpr int kKills = 80;
// Saves under Wine are slower: the copies save for longer to meet as often.
constexpr const char* kSavingMs = "6000";
bool ended_well(int status) {
  return status == 0;
}
#else
using Process = pid_t;
constexpr Process kNoProcess = -1;

Process start_helper(std::vector<std::string> args) {
  args.insert(args.begin(), ZORVEK_STORE_HELPER);
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return kNoProcess;
  return pid;
}

bool kill_helper(Process pid) {
  return ::kill(pid, SIGKILL) == 0;
}

// Its wait status.
int wait_for(Process pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

bool was_killed(int status) {
  return WIFSIGNALED(status);
}
constexpr int kKills = 250;
constexpr const char* kSavingMs = "2000";
bool ended_well(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

TEST(StoreReliabilityTest, AWriterKilledAtAnyMomentLeavesOneWholeVersion) {
  testing::TempDir dir;
  const std::filesystem::path path = dir / "joutai.INI";
  // Other sections around the one being saved, in layouts the store does not write itself.
  write_file(path, "; settings\r\n[Zorveksystem]\r\nform_width=700\r\n[B]\nkill0=b\n\n");
  IniFile ini(path);
  save_environment(ini, "A", reliability::flip_version(1));
  ini.write_string("C", "exe0", "c");
  // The two files a finished save can leave; saving again over either gives the other.
  save_environment(ini, "A", reliability::flip_version(2));
  const std::string version2 = read_file(path);
  save_environment(ini, "A", reliability::flip_version(1));
  const std::string version1 = read_file(path);
  save_environment(ini, "A", reliability::flip_version(2));
  ASSERT_EQ(read_file(path), version2);
  save_environment(ini, "A", reliability::flip_version(1));
  ASSERT_EQ(read_file(path), version1);

  // How long the helper takes to start and make its first save, and then each further save,
  // on this machine and in this build.
  using Clock = std::chrono::steady_clock;
  const auto wait_for_file = [&](const std::string& bytes, Clock::time_point since) {
    while (read_file(path) != bytes) {
      if (Clock::now() - since > std::chrono::seconds(20)) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
  };
  const Clock::time_point start = Clock::now();
  const Process calibration = start_helper({"flip", path.string(), "A"});
  ASSERT_NE(calibration, kNoProcess);
  const bool saved_once = wait_for_file(version2, start);
  const Clock::time_point first_save = Clock::now();
  const bool saved_twice = saved_once && wait_for_file(version1, start);
  const auto startup = std::chrono::duration_cast<std::chrono::microseconds>(first_save - start);
  const auto per_save =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - first_save);
  kill_helper(calibration);
  wait_for(calibration);
  ASSERT_TRUE(saved_twice) << "the helper did not save";
  if (read_file(path) != version1) save_environment(ini, "A", reliability::flip_version(1));

  std::random_device seed_source;
  const unsigned seed = seed_source();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // From before the helper has even started to after it has saved a few times.
  std::uniform_int_distribution<long> delay_us(0, (startup + 4 * per_save).count());
  int seen[3] = {0, 0, 0};
  for (int kill = 0; kill < kKills; ++kill) {
    const Process helper = start_helper({"flip", path.string(), "A"});
    ASSERT_NE(helper, kNoProcess);
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ASSERT_TRUE(kill_helper(helper));
    const int status = wait_for(helper);
    ASSERT_TRUE(was_killed(status)) << "the helper ended by itself: " << status;

    const std::string bytes = read_file(path);
    const EnvironmentLists a = load_environment(ini, "A");
    const int version = a.kill == reliability::flip_version(1).kill   ? 1
                        : a.kill == reliability::flip_version(2).kill ? 2
                                                                      : 0;
    ASSERT_NE(version, 0) << "kill " << kill << ": a list that is neither version, in "
                          << bytes.size() << " bytes (file there: " << std::filesystem::exists(path)
                          << "):\n"
                          << bytes;
    ASSERT_EQ(a.exe, reliability::flip_version(version).exe) << "kill " << kill;
    ASSERT_EQ(bytes, version == 1 ? version1 : version2) << "kill " << kill;
    ++seen[version];
  }
  // Both versions were met, so kills did land while the helper was saving.
  EXPECT_GT(seen[1], 10);
  EXPECT_GT(seen[2], 10);
  EXPECT_EQ(load_environment(ini, "B").kill, std::vector<std::string>{"b"});
  EXPECT_EQ(ini.read_string("Zorveksystem", "form_width", ""), "700");

  // A killed writer leaves at most its temporary file, which the next save removes.
  int temporary = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("joutai.INI.tmp.")) {
      ++temporary;
    } else {
      EXPECT_TRUE(name == "joutai.INI" || name == "joutai.INI.lock") << name;
    }
  }
  EXPECT_LE(temporary, 1);
}

// Two copies save round after round into one file, each through the path given.
void expect_two_copies_lose_nothing(const testing::TempDir& dir, const std::filesystem::path& path,
                                    const std::filesystem::path (&paths)[2]) {
  write_file(path, "[Zorveksystem]\r\nform_width=700\r\n");
  const std::string names[] = {"first", "second"};
  Process helpers[2];
  for (int i = 0; i < 2; ++i) {
    helpers[i] =
        start_helper({"count", paths[i].string(), names[i], kSavingMs, (dir / names[i]).string()});
  }
  // Both are waited for before anything is judged, so that none outlives the test folder.
  int statuses[2] = {-1, -1};
  for (int i = 0; i < 2; ++i) {
    if (helpers[i] != kNoProcess) statuses[i] = wait_for(helpers[i]);
  }
  for (const int status : statuses) {
    ASSERT_TRUE(ended_well(status)) << status;
  }

  const IniFile ini(path);
  const IniDocument doc = ini.read();
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    const int last = std::stoi(read_file(dir / name));
    // Enough rounds for the two to have met many times.
    EXPECT_GT(last, 20);
    const EnvironmentLists expected = reliability::counted_version(name, last);
    EXPECT_EQ(read_list(doc, name, kKillPrefix), expected.kill);
    EXPECT_EQ(read_list(doc, name, kExePrefix), expected.exe);
    int missing = 0;
    for (int n = 0; n <= last; ++n) {
      if (doc.value(reliability::round_section(name), "n" + std::to_string(n)) !=
          std::to_string(n)) {
        ++missing;
      }
    }
    EXPECT_EQ(missing, 0) << "rounds lost out of " << last + 1;
  }
  EXPECT_EQ(doc.value("Zorveksystem", "form_width"), "700");
  std::vector<std::string> sections = doc.section_names();
  std::sort(sections.begin() + 1, sections.end());
  EXPECT_EQ(sections, (std::vector<std::string>{"Zorveksystem", "first", "rounds of first",
                                                "rounds of second", "second"}));
}

TEST(StoreReliabilityTest, TwoCopiesSavingAtOnceLoseNothing) {
  testing::TempDir dir;
  const std::filesystem::path path = dir / "joutai.INI";
  expect_two_copies_lose_nothing(dir, path, {path, path});
}

TEST(StoreReliabilityTest, TwoCopiesInFoldersLinkedToOneFileLoseNothing) {
  testing::TempDir dir;
  const std::filesystem::path path = dir / "shared" / "joutai.INI";
  for (const char* folder : {"shared", "one", "two"})
    std::filesystem::create_directory(dir / folder);
  if (!testing::make_file_link("../shared/joutai.INI", dir / "one" / "joutai.INI")) {
    GTEST_SKIP() << "no symbolic links on this system";
  }
  ASSERT_TRUE(testing::make_file_link(path, dir / "two" / "joutai.INI"));
  expect_two_copies_lose_nothing(dir, path,
                                 {dir / "one" / "joutai.INI", dir / "two" / "joutai.INI"});
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "one" / "joutai.INI"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "two" / "joutai.INI"));
}

}  // namespace
}  // namespace zorvek
