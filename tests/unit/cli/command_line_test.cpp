/*
 * Checks how the command line becomes an action, an environment name and an error message. A table
 * of argument lists, all parsed in the UTF-8 locale, covers each option, both value forms of
 * --switch, clashes between options, unknown options, stray arguments, a character CP932 cannot
 * hold and toolkit options that must be passed over. The other tests cover a name given in another
 * locale's encoding, bytes that are not text in the locale's encoding, and what the help text must
 * name.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include "platform/codec.h"

namespace zorvek::cli {
namespace {

using Args = std::vector<std::string>;

// Each case is parsed on its own; the expected name and error are written in UTF-8 and put through
// jp before the comparison, so an empty string there means no name or no error.
TEST(CommandLineTest, OptionsAreReadAndMistakesAreNamed) {
  struct Case {
    Args args;
    Action action;
    std::string name_utf8;   // --switch
    std::string error_utf8;  // Action::usage
  };
  // Only one of the program's own options may be given, and the error names the second as typed
  // (e.g. --switch=a). A lone "-" or a bare word is an extra argument, while any other word with a
  // dash is an unknown option unless it is a toolkit option; -session and -display take the next
  // argument as their value.
  const Case cases[] = {
      {{}, Action::start, "", ""},
      {{"--show"}, Action::show, "", ""},
      {{"--list"}, Action::list, "", ""},
      {{"--help"}, Action::help, "", ""},
      {{"-h"}, Action::help, "", ""},
      {{"--switch", "仕事"}, Action::switch_to, "仕事", ""},
      {{"--switch=仕事 2"}, Action::switch_to, "仕事 2", ""},
      // The value is taken whatever it looks like.
      {{"--switch", "--list"}, Action::switch_to, "--list", ""},
      {{"--switch"}, Action::usage, "", "--switch には環境名が必要です"},
      {{"--switch="}, Action::usage, "", "環境名が空です"},
      {{"--switch", ""}, Action::usage, "", "環境名が空です"},
      {{"--switch", "a", "--list"}, Action::usage, "", "オプションは一つだけ指定できます: --list"},
      {{"--list", "--switch=a"}, Action::usage, "", "オプションは一つだけ指定できます: --switch=a"},
      {{"--bogus"}, Action::usage, "", "知らないオプションです: --bogus"},
      {{"-x"}, Action::usage, "", "知らないオプションです: -x"},
      {{"--list", "-l"}, Action::usage, "", "知らないオプションです: -l"},
      {{"-"}, Action::usage, "", "余分な引数です: -"},
      {{"仕事"}, Action::usage, "", "余分な引数です: 仕事"},
      {{"--switch", "a😀"},
       Action::usage,
       "",
       "環境名に Shift-JIS (CP932) で表せない文字があります: a?"},
      // The toolkit's own options, some with a value, as a session manager gives them back.
      {{"-session", "1234abc", "--show"}, Action::show, "", ""},
      {{"-display", ":1", "-reverse"}, Action::start, "", ""},
      {{"-style=Fusion", "-stylesheet", "a.qss", "--list"}, Action::list, "", ""},
  };
  for (const Case& c : cases) {
    const CommandLine line = parse_command_line(c.args, "UTF-8");
    std::string shown;
    // The arguments joined with spaces label a failing expectation, e.g. "--switch a --list ".
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(line.action, c.action) << shown;
    EXPECT_EQ(line.name, jp(c.name_utf8)) << shown;
    EXPECT_EQ(line.error, jp(c.error_utf8)) << shown;
  }
}

// The encoding argument says what the raw argument bytes are in; here they are read as EUC-JP and
// must give the same name as 仕事 in the table above.
TEST(CommandLineTest, TheNameComesInTheLocalesEncoding) {
  const CommandLine line = parse_command_line({"--switch", "\xBB\xC5\xBB\xF6"}, "EUC-JP");
  EXPECT_EQ(line.action, Action::switch_to);
  EXPECT_EQ(line.name, jp("仕事"));
  // Not EUC-JP at all: refused, never guessed.
  EXPECT_EQ(parse_command_line({"--switch", "\xFF"}, "EUC-JP").action, Action::usage);
}

// A separate message for input that is not valid text in the locale's encoding, unlike "a😀" in the
// table, which is valid text whose emoji CP932 cannot hold and is shown as "?".
TEST(CommandLineTest, ANameThatIsNotTextInTheLocalesEncodingIsCalledThat) {
  // Latin-1 bytes given in a UTF-8 locale: not "characters CP932 cannot hold: ??".
  const CommandLine line = parse_command_line({"--switch", "caf\xE9 \xFF"}, "UTF-8");
  EXPECT_EQ(line.action, Action::usage);
  EXPECT_EQ(codec::to_utf8(line.error),
            "環境名がこの環境の文字コード (UTF-8) の文字列として正しくありません");
}

// help_text is given the settings file's path and must show it along with each option.
TEST(CommandLineTest, HelpNamesEveryOptionAndTheSettingsFile) {
  const std::string text = codec::to_utf8(help_text("/home/u/.config/zorvek/joutai.INI"));
  for (const char* word :
       {"--switch", "--list", "--show", "--help", "/home/u/.config/zorvek/joutai.INI"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace zorvek::cli
