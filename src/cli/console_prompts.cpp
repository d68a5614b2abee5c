#include "cli/console_prompts.h"

#include <cstdio>

#include "platform/codec.h"
#include "text/printable.h"

namespace zorvek::cli {

namespace {

void print(std::FILE* to, const std::string& cp932) {
  static const std::string encoding = codec::locale_encoding();
  // Names and window titles come from others: nothing of theirs may drive the terminal.
  const std::string text = codec::from_cp932(printable(cp932), encoding) + "\n";
  std::fwrite(text.data(), 1, text.size(), to);
  std::fflush(to);
}

}  // namespace

void print_out(const std::string& cp932) {
  print(stdout, cp932);
}

void print_error(const std::string& cp932) {
  print(stderr, cp932);
}

Answer ConsolePrompts::ask_yes_no_cancel(const std::string& text) {
  print_error(text);
  return Answer::cancel;
}

Answer ConsolePrompts::ask_yes_no(const std::string& text) {
  print_error(text);
  return Answer::no;
}

void ConsolePrompts::show_message(const std::string& text) {
  print_error(text);
}

void ConsolePrompts::show_error(const std::string& text) {
  print_error(text);
}

}  // namespace zorvek::cli
