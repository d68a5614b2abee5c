/*
 * Checks where joutai.INI goes on POSIX systems, and how the help document and read-me are found.
 * settings_folder decides from SettingsFacts alone. settings_path inspects the real file system
 * and creates a mode-0700 config folder when it picks one. settings_folder_problem names, in
 * CP932, the path that failed and the system's reason. The fixture points XDG_CONFIG_HOME into a
 * temporary folder for each test and puts back the caller's value afterwards.
 */
#include "store/settings_location.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>

#include "editor/help.h"
#include "platform/codec.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

using testing::TempDir;
using testing::write_file;

TEST(SettingsLocationTest, TheFileStaysBesideAPortableCopyAndMovesToTheConfigFolderOtherwise) {
  struct Case {
    const char* what;
    bool file_beside;
    bool folder_writable;
    bool installed;
    const char* xdg_config_home;
    const char* folder;
  };
  // Read row by row, a file beside the program keeps that folder, installed or not. Without such a
  // file, only a writable folder that is not installed is used. Every other case goes to the user
  // folder.
  const Case cases[] = {
      {"a copy in a folder of its own", false, true, false, "", "/opt/z"},
      {"a copy with its file, folder read-only", true, false, false, "", "/opt/z"},
      {"a folder copied from Windows, installed place", true, true, true, "/x", "/opt/z"},
      {"read-only folder, no file", false, false, false, "", "/home/u/.config/zorvek"},
      {"installed, writable by root", false, true, true, "", "/home/u/.config/zorvek"},
      {"XDG_CONFIG_HOME set", false, false, false, "/cfg", "/cfg/zorvek"},
      {"XDG_CONFIG_HOME relative: ignored", false, false, true, "cfg", "/home/u/.config/zorvek"},
  };
  for (const Case& c : cases) {
    SettingsFacts facts;
    facts.program_folder = "/opt/z";
    facts.file_beside = c.file_beside;
    facts.folder_writable = c.folder_writable;
    facts.installed = c.installed;
    // config_home falls back to <home>/.config when XDG_CONFIG_HOME is empty or relative, as the
    // last two rows expect.
    facts.user_folder = config_home(c.xdg_config_home, "/home/u") / "zorvek";
    EXPECT_EQ(settings_folder(facts), c.folder) << c.what;
  }
}

class InstalledLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Whether the variable was set at all is kept apart from its value, so TearDown can unset it
    // instead of leaving an empty value behind.
    const char* old = getenv("XDG_CONFIG_HOME");
    if (old != nullptr) saved_ = old;
    had_ = old != nullptr;
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  void TearDown() override {
    if (had_) {
      setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  // An installation under dir/usr: the program in bin, its data in share/zorvek.
  std::filesystem::path install() {
    // The tests that call install() expect the config folder. A bare folder, as in the portable
    // test, keeps the file beside the program.
    std::filesystem::create_directories(dir / "usr/bin");
    std::filesystem::create_directories(dir / "usr/share/zorvek/doc");
    return dir / "usr/bin/zorvek";
  }

  TempDir dir;
  std::string saved_;
  bool had_ = false;
};

TEST_F(InstalledLayoutTest, AnInstalledCopyKeepsItsFileInAPrivateConfigFolder) {
  const auto executable = install();
  EXPECT_EQ(settings_path(executable), dir / "config/zorvek/joutai.INI");
  struct stat st {};
  ASSERT_EQ(stat((dir / "config/zorvek").c_str(), &st), 0);
  // The folder that settings_path creates must be private to its owner, mode 0700.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A file put beside the installed program wins.
  write_file(dir / "usr/bin/joutai.INI", "");
  EXPECT_EQ(settings_path(executable), dir / "usr/bin/joutai.INI");
}

TEST_F(InstalledLayoutTest, AMissingConfigFolderIsMadePrivate) {
  const auto executable = install();
  // With XDG_CONFIG_HOME unset the path comes from HOME. HOME is pointed into the temporary folder
  // for this one call and restored right after.
  unsetenv("XDG_CONFIG_HOME");
  const char* old_home = getenv("HOME");
  const std::string saved_home = old_home != nullptr ? old_home : "";
  setenv("HOME", (dir / "home").c_str(), 1);
  std::filesystem::create_directories(dir / "home");
  const auto ini = settings_path(executable);
  setenv("HOME", saved_home.c_str(), 1);
  EXPECT_EQ(ini, dir / "home/.config/zorvek/joutai.INI");
  // The missing .config folder and the zorvek folder under it are both created, and each must be
  // 0700.
  for (const char* folder : {"home/.config", "home/.config/zorvek"}) {
    struct stat st {};
    ASSERT_EQ(stat((dir / folder).c_str(), &st), 0) << folder;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  // An empty string means the chosen folder is usable.
  EXPECT_EQ(settings_folder_problem(ini), "");
}

TEST_F(InstalledLayoutTest, AConfigFolderThatCannotBeUsedIsNamedWithTheReason) {
  const auto executable = install();
  write_file(dir / "file", "");
  std::filesystem::create_directories(dir / "locked");
  struct Case {
    const char* what;
    std::filesystem::path config;
    std::filesystem::path named;  // the path the problem names
    const char* reason;
  };
  const Case cases[] = {
      {"a file", dir / "file", dir / "file", "Not a directory"},
      {"under a file", dir / "file/sub", dir / "file", "Not a directory"},
      {"read-only", dir / "locked", dir / "locked/zorvek", "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setenv("XDG_CONFIG_HOME", c.config.c_str(), 1);
    // Run as someone else than root, whom no permission stops.
    const auto child = [&] {
      if (geteuid() == 0) {
        const uid_t nobody = 65534;
        if (chown((dir / "locked").c_str(), nobody, nobody) != 0 ||
            chmod(dir.path().c_str(), 0755) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
          std::_Exit(2);
        }
      }
      // Mode 0500 lets the owner list and enter locked but not write in it, so making zorvek
      // inside fails with Permission denied.
      if (chmod((dir / "locked").c_str(), 0500) != 0) std::_Exit(3);
      const std::string problem = settings_folder_problem(settings_path(executable));
      const std::string expected =
          "設定のフォルダーを使えません: " + c.named.string() + ": " + c.reason;
      // The message is compared in CP932. On a mismatch the actual text is printed as UTF-8 so
      // that the failure can be read.
      if (problem != codec::to_cp932(expected)) {
        std::fprintf(stderr, "%s\n", codec::from_cp932(problem, "UTF-8").c_str());
        std::_Exit(4);
      }
      std::_Exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(InstalledLayoutTest, APortableCopyKeepsItsFileBesideItAndCreatesNoConfigFolder) {
  std::filesystem::create_directories(dir / "portable");
  // A folder without an installed layout keeps the file beside the program, and no config folder
  // appears under dir.
  EXPECT_EQ(settings_path(dir / "portable/zorvek"), dir / "portable/joutai.INI");
  EXPECT_FALSE(std::filesystem::exists(dir / "config"));
}

TEST_F(InstalledLayoutTest, HelpIsFoundInTheCurrentFolderBesideTheProgramOrInTheInstallation) {
  const auto executable = install();
  const auto old_cwd = std::filesystem::current_path();
  std::filesystem::create_directories(dir / "cwd");
  std::filesystem::current_path(dir / "cwd");

  // The expectations give the search order: ./doc in the current folder, then doc beside the
  // program, then the installation's share/zorvek/doc. When none exists, the relative
  // ./doc/index.html comes back.
  EXPECT_EQ(help_document(executable), "./doc/index.html") << "none there";
  write_file(dir / "usr/share/zorvek/doc/index.html", "");
  EXPECT_EQ(help_document(executable), (dir / "usr/share/zorvek/doc/index.html").string());
  std::filesystem::create_directories(dir / "usr/bin/doc");
  write_file(dir / "usr/bin/doc/index.html", "");
  EXPECT_EQ(help_document(executable), (dir / "usr/bin/doc/index.html").string());
  std::filesystem::create_directories(dir / "cwd/doc");
  write_file(dir / "cwd/doc/index.html", "");
  EXPECT_EQ(help_document(executable), "./doc/index.html");

  std::filesystem::current_path(old_cwd);
}

TEST_F(InstalledLayoutTest, TheSampleNamesTheReadMeByAPathThatHoldsFromAnyFolder) {
  // An installed copy starts in the user's home, not in its program folder: a relative entry
  // would miss the read-me.
  const auto executable = install();
  // With no read-me anywhere the relative entry comes back. A read-me beside the program is
  // preferred to the one in share/zorvek.
  EXPECT_EQ(readme_entry(executable), "./Readme.txt") << "none shipped";
  write_file(dir / "usr/share/zorvek/Readme.txt", "");
  EXPECT_EQ(readme_entry(executable), (dir / "usr/share/zorvek/Readme.txt").string());
  // A build, or a copy in a folder of its own, carries it beside the program.
  write_file(dir / "usr/bin/Readme.txt", "");
  EXPECT_EQ(readme_entry(executable), (dir / "usr/bin/Readme.txt").string());
}

}  // namespace
}  // namespace zorvek
