#include "store/settings_location.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/help.h"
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
    facts.user_folder = config_home(c.xdg_config_home, "/home/u") / "zorvek";
    EXPECT_EQ(settings_folder(facts), c.folder) << c.what;
  }
}

class InstalledLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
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
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A file put beside the installed program wins.
  write_file(dir / "usr/bin/joutai.INI", "");
  EXPECT_EQ(settings_path(executable), dir / "usr/bin/joutai.INI");
}

TEST_F(InstalledLayoutTest, APortableCopyKeepsItsFileBesideItAndCreatesNoConfigFolder) {
  std::filesystem::create_directories(dir / "portable");
  EXPECT_EQ(settings_path(dir / "portable/zorvek"), dir / "portable/joutai.INI");
  EXPECT_FALSE(std::filesystem::exists(dir / "config"));
}

TEST_F(InstalledLayoutTest, HelpIsFoundInTheCurrentFolderBesideTheProgramOrInTheInstallation) {
  const auto executable = install();
  const auto old_cwd = std::filesystem::current_path();
  std::filesystem::create_directories(dir / "cwd");
  std::filesystem::current_path(dir / "cwd");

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

}  // namespace
}  // namespace zorvek
