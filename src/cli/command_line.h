// The command line: what the user asked for, with the environment name converted from the
// locale's encoding to CP932.
#pragma once

#include <string>
#include <vector>

namespace zorvek::cli {

enum class Action {
  start,      // no option: the tray, or the running copy's editor
  show,       // --show: the editor, of the running copy or of a new one
  switch_to,  // --switch NAME
  list,       // --list
  help,       // --help, -h
  usage,      // a mistake: error says which
};

struct CommandLine {
  Action action = Action::start;
  std::string name;   // CP932: the environment of --switch
  std::string error;  // CP932: for Action::usage
};

// args: the arguments after the program's name, in encoding (the locale's). The toolkit's own
// options (one dash, such as "-display :1" or "-session ID" given back by the session manager)
// are left for it; any other word that starts with a dash is a mistake.
CommandLine parse_command_line(const std::vector<std::string>& args, const std::string& encoding);

// The text of --help (CP932); ini: where this copy keeps joutai.INI, as the system names it.
std::string help_text(const std::string& ini);

}  // namespace zorvek::cli
