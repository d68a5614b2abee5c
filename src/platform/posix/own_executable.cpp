/*
 * Path of the running program from /proc/self/exe; empty when unreadable.
 */
#include "platform/own_executable.h"

namespace zorvek {

std::filesystem::path own_executable() {
  std::error_code ignored;
  return std::filesystem::read_symlink("/proc/self/exe", ignored);
}

}  // namespace zorvek
