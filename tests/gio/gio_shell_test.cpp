// GioShell against real files, with a private set of applications and file types: the launched
// "applications" are a script that records its working directory and arguments.
#include "platform/gio/gio_shell.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/codec.h"
#include "platform/posix/open_files.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;
using testing::write_file;

// Set up once, before the first GIO call: GIO reads the XDG folders once and keeps them.
class Desktop : public ::testing::Environment {
 public:
  // The folder SetUp made; every path the tests compare against is built from it.
  static fs::path root() { return root_; }

  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so pattern then holds
    // its name.
    std::string pattern = (fs::temp_directory_path() / "zorvek-gio.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // The path is made canonical so that the working directory the recorder prints with pwd -P,
    // which resolves symbolic links, equals the paths the tests build from root_.
    root_ = fs::canonical(pattern);
    for (const char* sub :
         {"home", "data/applications", "data/mime/packages", "config", "cache", "none"}) {
      fs::create_directories(root_ / sub);
    }
    // Every user and system XDG folder points into root_, and the system ones point to the empty
    // "none" folder. GIO therefore sees only the applications and types written below.
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root_ / "none").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root_ / "none").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    // With no current desktop set, no desktop-specific mimeapps list applies; only
    // config/mimeapps.list does.
    unsetenv("XDG_CURRENT_DESKTOP");
    // The local VFS and an in-memory GSettings backend keep GIO away from the session's gvfs and
    // settings store.
    setenv("GIO_USE_VFS", "local", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // No session bus: nothing is started over D-Bus, and none is started on demand.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root_ / "no-bus").string()).c_str(), 1);

    // The recorder writes record.tmp and then renames it, so record appears only at the rename and
    // record() never reads it half written.
    write_file(root_ / "recorder",
               "#!/bin/sh\n"
               "{ pwd -P; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > " +
                   (root_ / "record.tmp").string() + " && mv " + (root_ / "record.tmp").string() +
                   " " + (root_ / "record").string() + "\n");
    // owner_all includes the execute bit that the Exec lines need.
    fs::permissions(root_ / "recorder", fs::perms::owner_all);

    // Declares a private type for *.zvtest. update-mime-database compiles the packages folder into
    // the database GIO reads, and it must be installed for SetUp to pass.
    write_file(root_ / "data/mime/packages/zvtest.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"application/x-zvtest\">\n"
               "    <comment>Zorvek test document</comment>\n"
               "    <glob pattern=\"*.zvtest\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n");
    const std::string update = "update-mime-database " + (root_ / "data/mime").string();
    ASSERT_EQ(std::system(update.c_str()), 0) << "update-mime-database (shared-mime-info)";

    // Each application runs the recorder with its own first word, so a record shows which one was
    // chosen: doc for the test type, folder for directories, uri for zvtest: links.
    application("zv-doc", "doc %f", "application/x-zvtest;");
    application("zv-folder", "folder %f", "inode/directory;");
    application("zv-uri", "uri %u", "x-scheme-handler/zvtest;");
    // Makes each application the default for its type.
    write_file(root_ / "config/mimeapps.list",
               "[Default Applications]\n"
               "application/x-zvtest=zv-doc.desktop\n"
               "inode/directory=zv-folder.desktop\n"
               "x-scheme-handler/zvtest=zv-uri.desktop\n");

    // Relative entries and an empty directory are resolved from here, which is why the tests
    // expect root for them.
    fs::current_path(root_);
  }

  void TearDown() override {
    std::error_code ignored;
    // The process leaves the current directory before root_ is removed. The error_code overloads
    // keep teardown from throwing.
    fs::current_path("/", ignored);
    fs::remove_all(root_, ignored);
  }

  // more is appended after the Exec line, for example a MimeType or Path line.
  static std::string desktop_entry(const std::string& arguments, const std::string& more = {}) {
    return "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" +
           (root_ / "recorder").string() + " " + arguments + "\n" + more;
  }

 private:
  static void application(const std::string& id, const std::string& arguments,
                          const std::string& types) {
    write_file(root_ / "data/applications" / (id + ".desktop"),
               desktop_entry(arguments, "MimeType=" + types + "\n"));
  }

  static inline fs::path root_;
};

// Registered during static initialisation, so its SetUp runs before any test and so before the
// first GIO call. gtest takes ownership of the pointer.
[[maybe_unused]] const auto* const desktop = ::testing::AddGlobalTestEnvironment(new Desktop);

class GioShellTest : public ::testing::Test {
 protected:
  // Without this, a record left by an earlier test would be read as this one's.
  void SetUp() override {
    fs::remove(root / "record");
    fs::create_directory(here);
  }
  void TearDown() override { fs::remove_all(here); }

  // The working directory and arguments the recorder was started with; empty when it did not
  // run within a few seconds.
  std::vector<std::string> record() const {
    // Polls every 5 ms for at most 5 s, since the recorder may still be starting when open
    // returns.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(root / "record") && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::istringstream in(testing::read_file(root / "record"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Removed so that the next open in the same test is waited for afresh.
    fs::remove(root / "record");
    return lines;
  }

  // A file with some text in it, so that its type is never that of an empty file.
  static fs::path file(const fs::path& path,
                       fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    fs::create_directories(path.parent_path());
    write_file(path, "some text\n");
    fs::permissions(path, perms);
    return path;
  }

  // The recorder reached through a script of its own, as a program.
  fs::path program(const fs::path& path) const {
    fs::create_directories(path.parent_path());
    // exec passes the first word "program", so a record shows the script was run itself and not
    // opened by an application.
    write_file(path, "#!/bin/sh\nexec " + (root / "recorder").string() + " program \"$@\"\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

  // What the program keeps: CP932.
  static std::string entry(const fs::path& path) { return codec::to_cp932(path.string()); }

  const fs::path root = Desktop::root();
  // A folder per test, named after it, made in SetUp and removed in TearDown.
  const fs::path here = root / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  GioShell shell;
};

TEST_F(GioShellTest, ADocumentOpensWithItsApplicationInTheGivenFolder) {
  const fs::path folder = here / "書類 表";  // 表 ends in 0x5C in CP932
  const fs::path doc = file(folder / "report.zvtest");
  // An executable bit alone does not make a program (every file has one on some mounts).
  const fs::path notes = file(folder / "notes.zvtest", fs::perms::owner_all);

  EXPECT_EQ(shell.open(entry(doc), entry(folder)), OpenResult::ok);
  // The recorder starts in the given folder, then records its word and the document's full path.
  EXPECT_EQ(record(), (std::vector<std::string>{folder, "doc", doc}));
  EXPECT_EQ(shell.open(entry(notes), entry(folder)), OpenResult::ok);
  // notes is executable, yet it still goes to zv-doc just as report does.
  EXPECT_EQ(record(), (std::vector<std::string>{folder, "doc", notes}));
}

TEST_F(GioShellTest, RelativeNamesAreTakenFromTheCurrentDirectory) {
  // Relative to root, which is the current directory SetUp chose.
  const fs::path sub = here.filename() / "sub";
  file(root / sub / "a.zvtest");
  file(root / "top.zvtest");
  struct Case {
    std::string entry, directory;
    std::vector<std::string> expected;
  };
  // Each case gives a relative entry with a relative or empty folder, and the recorder should see
  // absolute paths under root.
  const std::vector<Case> cases = {
      {sub / "a.zvtest", sub, {root / sub, "doc", root / sub / "a.zvtest"}},
      {"./" + (sub / "a.zvtest").string(),
       "./" + sub.string(),
       {root / sub, "doc", root / sub / "a.zvtest"}},
      {"top.zvtest", "", {root, "doc", root / "top.zvtest"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell.open(c.entry, c.directory), OpenResult::ok) << c.entry;
    EXPECT_EQ(record(), c.expected) << c.entry;
  }
}

TEST_F(GioShellTest, OnlyAMissingFileIsNotFound) {
  const fs::path doc = file(here / "there.zvtest");
  for (const std::string& missing :
       {(here / "nowhere/x.zvtest").string(), (doc / "x").string(), std::string("gone.zvtest")}) {
    EXPECT_EQ(shell.open(entry(missing), ""), OpenResult::not_found) << missing;
  }
  // A file of a type no application takes: told apart, so that the report can say why.
  EXPECT_EQ(shell.open(entry(file(here / "data.unknownext")), entry(here)),
            OpenResult::no_application);
}

TEST_F(GioShellTest, ANameWithShellCharactersIsOneFileAndNothingElseRuns) {
  // Quotes, $(), backticks, redirections and a leading -x that looks like an option, all in one
  // name.
  const std::string name = "-x a b 'c' \"d\";$(touch pwned) `touch pwned`|&>pwned";
  const fs::path doc = file(here / (name + ".zvtest"));
  const fs::path prog = program(here / name);

  EXPECT_EQ(shell.open(entry(doc), entry(here)), OpenResult::ok);
  EXPECT_EQ(record(), (std::vector<std::string>{here, "doc", doc}));
  EXPECT_EQ(shell.open(entry(prog), entry(here)), OpenResult::ok);
  // Only the script's own word is recorded: the name reached it neither as arguments nor through a
  // shell.
  EXPECT_EQ(record(), (std::vector<std::string>{here, "program"}));
  // Neither folder has pwned, so no shell ran the touch commands in the name.
  EXPECT_FALSE(fs::exists(here / "pwned"));
  EXPECT_FALSE(fs::exists(root / "pwned"));
}

TEST_F(GioShellTest, AProgramIsStartedDirectlyInItsFolderAndLeavesNoChildBehind) {
  const fs::path folder = here / "bin dir";
  const fs::path prog = program(folder / "run me");
  EXPECT_EQ(shell.open(entry(prog), entry(folder)), OpenResult::ok);
  EXPECT_EQ(record(), (std::vector<std::string>{folder, "program"}));
  // GLib's go-between is reaped and the program belongs to init: no child of ours is left.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(GioShellTest, AFolderOpensInTheFileManager) {
  const fs::path folder = here / "a folder";
  fs::create_directory(folder);
  EXPECT_EQ(shell.open(entry(folder), entry(here)), OpenResult::ok);
  EXPECT_EQ(record(), (std::vector<std::string>{here, "folder", folder}));
}

TEST_F(GioShellTest, ADesktopFileStartsItsApplicationWhereItSays) {
  const fs::path plain = here / "plain.desktop";
  // Without Path, the application starts in the folder given to open; with Path=/ it starts in /.
  write_file(plain, Desktop::desktop_entry("desktop"));
  const fs::path own = here / "own.desktop";
  write_file(own, Desktop::desktop_entry("desktop", "Path=/\n"));

  EXPECT_EQ(shell.open(entry(plain), entry(here)), OpenResult::ok);
  EXPECT_EQ(record(), (std::vector<std::string>{here, "desktop"}));
  EXPECT_EQ(shell.open(entry(own), entry(here)), OpenResult::ok);
  EXPECT_EQ(record(), (std::vector<std::string>{"/", "desktop"}));
}

TEST_F(GioShellTest, AUriOpensWithTheHandlerOfItsScheme) {
  // With an empty folder, the recorder starts in the current directory, root.
  EXPECT_EQ(shell.open("zvtest://host/page?q=1", ""), OpenResult::ok);
  EXPECT_EQ(record(), (std::vector<std::string>{root, "uri", "zvtest://host/page?q=1"}));
}

TEST_F(GioShellTest, WhatIsStartedGetsTheOpenFileLimitTheProgramWasStartedWith) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  // With a hard limit of 512 or less, lowering the soft limit to 512 and raising it again would
  // show nothing.
  if (limit.rlim_max <= 512) GTEST_SKIP() << "no room to raise the soft limit";
  // Sets the soft limit to 512 as if the program had been started with it, then lets
  // raise_open_file_limit raise it for this process. What is started should still see 512.
  const rlimit started{512, limit.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &started), 0);
  raise_open_file_limit();

  // Records the soft limit it was started with.
  const fs::path told = root / "limit";
  const fs::path script = here / "tell limit";
  // Writes to a .tmp file and renames it, so the wait below never reads a half-written number.
  write_file(script, "#!/bin/sh\nulimit -Sn > '" + told.string() + ".tmp' && mv '" + told.string() +
                         ".tmp' '" + told.string() + "'\n");
  fs::permissions(script, fs::perms::owner_all);
  const std::string exec = "Exec=\"" + script.string() + "\"\n";
  const fs::path plain = here / "plain.desktop";
  write_file(plain, "[Desktop Entry]\nType=Application\nName=Limit\n" + exec);
  const fs::path own = here / "own.desktop";
  write_file(own, "[Desktop Entry]\nType=Application\nName=Limit\nPath=/\n" + exec);

  // The script is started three ways: directly as a program, through a desktop file without Path,
  // and through one with Path=/.
  for (const fs::path& started_file : {script, plain, own}) {
    SCOPED_TRACE(started_file);
    fs::remove(told);
    EXPECT_EQ(shell.open(entry(started_file), entry(here)), OpenResult::ok);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(told) && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(testing::read_file(told), "512\n");
  }
  // Restores the limits the test process had.
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace
}  // namespace zorvek
