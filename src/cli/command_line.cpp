/*
 * Turns the program's arguments into one CommandLine and builds the --help text. At most one
 * action may be chosen. The --switch name is converted from the locale's encoding to CP932. The
 * toolkit's own options are stepped over. Any other argument, or any failed check, ends parsing at
 * once with Action::usage and a CP932 message naming what went wrong.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/codec.h"

namespace zorvek::cli {

namespace {

// The toolkit's options that take the next argument as their value.
constexpr std::array<std::string_view, 16> kToolkitWithValue = {
    "-display",       "-session",  "-platform",        "-platformpluginpath",
    "-platformtheme", "-plugin",   "-qwindowgeometry", "-qwindowicon",
    "-qwindowtitle",  "-geometry", "-style",           "-stylesheet",
    "-name",          "-title",    "-visual",          "-icon"};

// The toolkit's options that stand alone.
constexpr std::array<std::string_view, 6> kToolkitAlone = {
    "-reverse", "-widgetcount", "-nograb", "-dograb", "-sync", "-testability"};

// The toolkit's options written with their value after "=".
constexpr std::array<std::string_view, 3> kToolkitJoined = {
    "-style=", "-stylesheet=", "-qmljsdebugger="};

// Matches whole words only, so "-style=x" is not found here and falls to joined().
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& options, std::string_view option) {
  return std::find(options.begin(), options.end(), option) != options.end();
}

// A prefix test, so "-style=Fusion" passes, while a bare "-style" is caught earlier by
// kToolkitWithValue and takes the next argument.
bool joined(std::string_view option) {
  return std::any_of(kToolkitJoined.begin(), kToolkitJoined.end(),
                     [&](std::string_view start) { return option.starts_with(start); });
}

// detail is appended unconverted, so callers pass text already in CP932, such as the result of
// as_given.
CommandLine mistake(std::string_view utf8, const std::string& detail = {}) {
  CommandLine line;
  line.action = Action::usage;
  line.error = jp(utf8) + detail;
  return line;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args, const std::string& encoding) {
  CommandLine line;
  bool chosen = false;
  // The first action wins; a second one returns false so the caller can report the clash, e.g.
  // "--list --help".
  const auto choose = [&](Action action) {
    if (chosen) return false;
    chosen = true;
    line.action = action;
    return true;
  };
  // An argument as given, for a message.
  const auto as_given = [&](const std::string& arg) {
    // Falls back to the lossy conversion when the argument has no exact CP932 form, so a message
    // can still be shown.
    return codec::to_cp932_exact(arg, encoding).value_or(codec::to_cp932(arg));
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // rfind with position 0 is a prefix test; "--switch=" with nothing after it reaches the
    // empty-name check below.
    if (arg == "--switch" || arg.rfind("--switch=", 0) == 0) {
      if (!choose(Action::switch_to)) {
        return mistake("オプションは一つだけ指定できます: ", as_given(arg));
      }
      std::string name;
      if (arg == "--switch") {
        // --switch was the last argument, so there is no name to take.
        if (i + 1 == args.size()) return mistake("--switch には環境名が必要です");
        // Consumes the next argument as the name even if it starts with a dash, e.g. "--switch
        // -x".
        name = args[++i];
      } else {
        name = arg.substr(std::string_view("--switch=").size());
      }
      if (name.empty()) return mistake("環境名が空です");
      auto cp932 = codec::to_cp932_exact(name, encoding);
      // valid_text is consulted only after the exact conversion fails, to tell malformed bytes
      // apart from characters CP932 lacks.
      if (!cp932 && !codec::valid_text(name, encoding)) {
        // Its bytes would show only as "?": say what is wrong with it instead.
        return mistake("環境名がこの環境の文字コード (" + encoding +
                       ") の文字列として正しくありません");
      }
      if (!cp932) {
        return mistake("環境名に Shift-JIS (CP932) で表せない文字があります: ", as_given(name));
      }
      line.name = std::move(*cp932);
    } else if (arg == "--list" || arg == "--show" || arg == "--help" || arg == "-h") {
      const Action action = arg == "--list"   ? Action::list
                            : arg == "--show" ? Action::show
                                              : Action::help;
      if (!choose(action)) return mistake("オプションは一つだけ指定できます: ", as_given(arg));
    } else if (listed(kToolkitWithValue, arg)) {
      // Skips the option's value. When the option is last, i passes the end and the loop stops.
      ++i;
    } else if (listed(kToolkitAlone, arg) || joined(arg)) {
      // Left for the toolkit.
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" has size 1 and falls through to the extra-argument case instead.
      return mistake("知らないオプションです: ", as_given(arg));
    } else {
      return mistake("余分な引数です: ", as_given(arg));
    }
  }
  // With no action chosen, action stays Action::start.
  return line;
}

// The ini path is converted lossily and appended after the fixed text.
std::string help_text(const std::string& ini) {
  return jp("使い方: zorvek [オプション]\n"
            "\n"
            "ウィンドウを閉じ、プログラムやファイルを開いて、作業環境を一度に切り替えます。\n"
            "\n"
            "  (なし)           トレイに常駐します。すでに動いていれば、その設定画面を開きます。\n"
            "  --switch 環境名  その環境に切り替えます。同じ joutai.INI で動いている Zorvek が\n"
            "                   あればそれが (トレイのメニューと同じように) 切り替え、なければ\n"
            "                   このコマンドが画面を出さずに切り替えます。閉じたウィンドウと\n"
            "                   開いたファイルを一行ずつ表示します。\n"
            "  --list           環境名をファイルの順に一行ずつ表示します。\n"
            "  --show           動いている Zorvek の設定画面を開きます (なければ起動します)。\n"
            "  -h, --help       この説明を表示します。\n"
            "\n"
            "終了コード: 0 成功  1 その名前の環境がない  2 使い方の誤り\n"
            "            3 保存の確認でキャンセルされた  4 そのほかのエラー\n"
            "\n"
            "設定ファイル: ") +
         codec::to_cp932(ini);
}

}  // namespace zorvek::cli
