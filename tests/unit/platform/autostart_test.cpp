/*
 * Checks the autostart desktop entry: how the program path is written into its Exec line, that
 * switching on writes the entry and switching off deletes it only when it names this program, and
 * that a Hidden entry counts as off while a folder that cannot be created raises StoreError.
 */
#include "platform/xdg/autostart.h"

#include <gtest/gtest.h>

#include "store/store_error.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

using testing::read_file;
using testing::TempDir;
using testing::write_file;

TEST(AutostartTest, ExecArgumentsAreQuotedAndEscapedAsTheEntryFormatWants) {
  // Plain paths, non-ASCII ones included, pass unchanged; a space, double quote, dollar or
  // backslash puts the argument in double quotes with those characters escaped and the escaping
  // backslash itself doubled, and % is doubled whether quoted or not.
  const std::pair<std::string, std::string> cases[] = {
      {"/usr/bin/zorvek", "/usr/bin/zorvek"},
      {"/opt/my tools/zorvek", "\"/opt/my tools/zorvek\""},
      {"/opt/100%/zorvek", "/opt/100%%/zorvek"},
      {"/opt/a\"b", "\"/opt/a\\\\\"b\""},
      {"/opt/$HOME", "\"/opt/\\\\$HOME\""},
      {"/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
      {"/opt/作業/zorvek", "/opt/作業/zorvek"},
  };
  for (const auto& [argument, written] : cases) EXPECT_EQ(exec_argument(argument), written);
}

TEST(AutostartTest, SwitchingOnWritesTheEntryAndOffRemovesOnlyThisProgramsOwn) {
  TempDir dir;
  const auto entry = dir / "config/autostart/zorvek.desktop";
  const std::filesystem::path program = "/opt/my tools/zorvek";
  EXPECT_FALSE(autostart_enabled(entry, program));

  // The missing folders are created; the text must begin with the group header and Type line, and
  // Exec holds the quoted path.
  set_autostart(entry, program, true);
  const std::string text = read_file(entry);
  EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\n", 0), 0u);
  EXPECT_NE(text.find("\nExec=\"/opt/my tools/zorvek\"\n"), std::string::npos);
  EXPECT_TRUE(autostart_enabled(entry, program));
  EXPECT_FALSE(autostart_enabled(entry, "/opt/other/zorvek"));

  // Another copy's entry stays when this one is switched off.
  set_autostart(entry, "/opt/other/zorvek", false);
  EXPECT_TRUE(std::filesystem::exists(entry));
  set_autostart(entry, program, false);
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_FALSE(std::filesystem::exists(entry.string() + ".new"));
}

TEST(AutostartTest, AnEntryTheUserHidIsOffAndAFolderThatCannotBeMadeIsAnError) {
  TempDir dir;
  const auto entry = dir / "autostart/zorvek.desktop";
  std::filesystem::create_directories(entry.parent_path());
  // The same text this program writes, with Hidden=true appended, reads as switched off.
  write_file(entry, autostart_text("/usr/bin/zorvek") + "Hidden=true\n");
  EXPECT_FALSE(autostart_enabled(entry, "/usr/bin/zorvek"));

  write_file(dir / "file", "");
  EXPECT_THROW(set_autostart(dir / "file/autostart/zorvek.desktop", "/usr/bin/zorvek", true),
               StoreError);
}

}  // namespace
}  // namespace zorvek
