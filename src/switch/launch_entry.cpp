/*
 * Opens an entry through the shell in its own folder, showing a message only when the file was not
 * found.
 */
#include "switch/launch_entry.h"

#include "platform/codec.h"
#include "switch/working_directory.h"

namespace zorvek {

OpenResult launch_entry(Shell& shell, Prompts& prompts, const std::string& entry) {
  const OpenResult result = shell.open(entry, working_directory(entry));
  if (result == OpenResult::not_found) {
    prompts.show_message(jp("ファイルが見あたらないんだけど．．．\n") + entry);
  }
  return result;
}

}  // namespace zorvek
