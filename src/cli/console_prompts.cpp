#include "cli/console_prompts.h"

#include "platform/console_text.h"
#include "text/printable.h"

namespace zorvek::cli {

// Names and window titles come from others: nothing of theirs may drive the terminal.
void print_out(const std::string& cp932) {
  console::write_line(console::Stream::out, printable(cp932));
}

void print_error(const std::string& cp932) {
  console::write_line(console::Stream::error, printable(cp932));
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
