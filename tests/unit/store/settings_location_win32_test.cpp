/*
 * Checks where joutai.INI goes on Windows, and where help is found. A copy whose folder exists and
 * can be written keeps its file beside it. Otherwise the file goes under the user's application
 * data in a Zorvek folder, which settings_path creates. Help is looked for in .\doc of the current
 * folder first, then beside the program.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "editor/help.h"
#include "store/settings_location.h"
#include "support/temp_dir.h"

namespace zorvek {
namespace {

using testing::TempDir;
using testing::write_file;

// Builds the expected fallback location from the APPDATA variable, read into a buffer of MAX_PATH
// wide characters.
std::filesystem::path app_data() {
  wchar_t value[MAX_PATH] = {};
  GetEnvironmentVariableW(L"APPDATA", value, MAX_PATH);
  return value;
}

TEST(SettingsLocationTest, TheFileStaysBesideACopyInAFolderItMayWriteAndGoesToAppDataOtherwise) {
  TempDir dir;
  // A folder name the ANSI functions would turn into "?": paths stay UTF-16 all the way.
  const std::filesystem::path folder = dir.path() / L"\u4ED5\u4E8B\u00E9\U0001F600";
  std::filesystem::create_directories(folder);
  // The folder name mixes CJK, an accented letter and a character outside the BMP, so the
  // comparison shows the name survives without conversion.
  EXPECT_EQ(settings_path(folder / L"zorvek.exe"), folder / L"joutai.INI");

  // No folder to write in (it is not there): the user's application data.
  const std::filesystem::path nowhere = dir.path() / L"missing" / L"zorvek.exe";
  const std::filesystem::path chosen = settings_path(nowhere);
  EXPECT_EQ(chosen, app_data() / L"Zorvek" / L"joutai.INI");
  // The fallback folder must exist after the call, since settings_path creates it when it chooses
  // it.
  EXPECT_TRUE(std::filesystem::is_directory(chosen.parent_path()));
}

TEST(SettingsLocationTest, HelpIsFoundInTheCurrentFolderOrBesideTheProgram) {
  TempDir dir;
  const auto old_cwd = std::filesystem::current_path();
  std::filesystem::create_directories(dir.path() / L"cwd");
  std::filesystem::create_directories(dir.path() / L"prog" / L"doc");
  std::filesystem::current_path(dir.path() / L"cwd");
  const std::filesystem::path executable = dir.path() / L"prog" / L"zorvek.exe";

  // With no doc folder anywhere, the relative .\doc\index.html comes back. Once the current folder
  // has one, it is preferred to the one beside the program.
  EXPECT_EQ(help_document(executable), ".\\doc\\index.html") << "none there";
  write_file(dir.path() / L"prog" / L"doc" / L"index.html", "");
  EXPECT_EQ(std::filesystem::path(help_document(executable)),
            dir.path() / L"prog" / L"doc" / L"index.html");
  std::filesystem::create_directories(dir.path() / L"cwd" / L"doc");
  write_file(dir.path() / L"cwd" / L"doc" / L"index.html", "");
  EXPECT_EQ(help_document(executable), ".\\doc\\index.html");

  std::filesystem::current_path(old_cwd);
}

}  // namespace
}  // namespace zorvek
