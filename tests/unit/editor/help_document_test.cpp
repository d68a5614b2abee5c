// The help page tells what the README tells, in Japanese: a user who reads only one of them still
// finds the commands, the files and the menu items.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace zorvek {
namespace {

std::string read_text(const char* relative) {
  std::ifstream in(std::string(ZORVEK_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(HelpDocument, TellsWhatTheReadmeTells) {
  const std::string help = read_text("doc/index.html");
  const std::string readme = read_text("README.md");
  ASSERT_FALSE(help.empty());
  const char* topics[] = {// The command line.
                          "zorvek --switch", "zorvek --list", "zorvek --show", "zorvek --help",
                          // Where things are kept.
                          "joutai.INI", "joutai_unsaved.INI", "~/.config/zorvek/",
                          "zorvekYYMMDD.log", "~/.config/autostart/",
                          // The menu items and the window.
                          "追加…", "入力して追加…", "ログイン時に起動", "ログを保存する",
                          "環境切替", "バイバイ", "Zorvek - 仕事",
                          // Wayland and the GNOME Shell extension.
                          "gnome-extensions enable zorvek-windows@zorvek",
                          "gnome-extensions enable zorvek-windows-legacy@zorvek",
                          "~/.local/share/gnome-shell/extensions/"};
  for (const char* topic : topics) {
    EXPECT_NE(readme.find(topic), std::string::npos) << "README: " << topic;
    EXPECT_NE(help.find(topic), std::string::npos) << "help: " << topic;
  }
  // The help of old said the settings were always beside the program.
  EXPECT_EQ(help.find("実行ファイルと同じフォルダーの <code>joutai.INI</code> に保存されます"),
            std::string::npos);
}

}  // namespace
}  // namespace zorvek
