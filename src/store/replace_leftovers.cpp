/*
 * Names temporary files beside the file they replace and clears old ones; both use the same infix
 * in the native path string type, so what temp_name builds is what remove_leftovers matches.
 */
#include "store/replace_leftovers.h"

#include <string>

namespace zorvek {

namespace {

namespace fs = std::filesystem;

// In the system's own string type, so that names are compared as they are on the disk.
const fs::path::string_type& temp_infix() {
  static const fs::path::string_type infix = fs::path(".tmp").native();
  return infix;
}

}  // namespace

// Example: file "joutai.INI", process 1234 and n 2 give "joutai.INI.tmp.1234.2".
fs::path temp_name(const fs::path& file, unsigned long process, int n) {
  fs::path name = file;
  name += temp_infix();
  name += ".";
  name += std::to_string(process);
  name += ".";
  name += std::to_string(n);
  return name;
}

void remove_leftovers(const fs::path& file) {
  fs::path prefix_path = file.filename();
  prefix_path += temp_infix();
  const fs::path::string_type& prefix = prefix_path.native();
  std::error_code error;
  fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), error);
  // The first listing error ends the walk quietly.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::path::string_type name = it->path().filename().native();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // After the prefix only the end of the name or a "." may follow, so "joutai.INI.tmpx" is kept.
    if (name.size() != prefix.size() && name[prefix.size()] != '.') continue;
    std::error_code ignored;
    // symlink_status does not follow links, so a link with a matching name stays, and a failed
    // removal is ignored.
    if (it->symlink_status(ignored).type() == fs::file_type::regular) {
      fs::remove(it->path(), ignored);
    }
  }
}

}  // namespace zorvek
