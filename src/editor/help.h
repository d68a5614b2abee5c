// The help command, and the version text of the version dialog.
#pragma once

#include <filesystem>
#include <string>

#include "platform/prompts.h"
#include "platform/shell.h"

namespace zorvek {

// The help document, relative to the current directory, written with the system's separator.
inline constexpr const char* kHelpDocument =
    std::filesystem::path::preferred_separator == '/' ? "./doc/index.html" : ".\\doc\\index.html";

// The help document to open (CP932): kHelpDocument when it is there, else doc/index.html beside
// executable, else the one in the installation's data folder; kHelpDocument when none is there.
std::string help_document(const std::filesystem::path& executable);

// The read-me that comes with the program.
inline constexpr const char* kReadme = "Readme.txt";

// The launch entry of the first-run sample (CP932): the read-me's full path, so that it is found
// whatever folder the program is started from (an installed copy's is not the program's), else
// "./Readme.txt" (".\Readme.txt" on Windows).
std::string readme_entry(const std::filesystem::path& executable);

// Opens the help document with the desktop's default application; tells the user only when it
// is missing.
void open_help(Shell& shell, Prompts& prompts, const std::filesystem::path& executable);

// Opens a web address or file from the version dialog; tells the user only when it is missing.
void open_link(Shell& shell, Prompts& prompts, const std::string& address);

// The version as the version dialog shows it: the major part, ".", then the minor, third and
// fourth parts run together (1.5.1.4 shows as 1.514).
std::string version_text(unsigned major, unsigned minor, unsigned patch, unsigned tweak);

}  // namespace zorvek
