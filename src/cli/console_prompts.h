// Message boxes for a switch run from the command line without a window: messages go to standard
// error, in the encoding the user's terminal or the caller reads; a question is never answered yes.
#pragma once

#include <string>

#include "platform/prompts.h"

namespace zorvek::cli {

class ConsolePrompts : public Prompts {
 public:
  Answer ask_yes_no_cancel(const std::string& text) override;
  Answer ask_yes_no(const std::string& text) override;
  void show_message(const std::string& text) override;
  void show_error(const std::string& text) override;
};

// Writes CP932 text and a line end to standard output or standard error (see console_text.h), its
// control characters other than line feeds shown escaped.
void print_out(const std::string& cp932);
void print_error(const std::string& cp932);

}  // namespace zorvek::cli
