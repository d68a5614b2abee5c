#include "ipc/address.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <system_error>

namespace zorvek::ipc {

std::string bus_name(const std::string& key) {
  // An element of a bus name may not start with a digit.
  return "org.zorvek.Zorvek.i" + key;
}

bool session_bus_configured() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  struct stat st {};
  const std::string bus = std::string(runtime) + "/bus";
  return stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::optional<std::filesystem::path> socket_folder(std::string& error) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::filesystem::path folder =
      runtime != nullptr && *runtime == '/'
          ? std::filesystem::path(runtime) / "zorvek"
          : std::filesystem::path("/tmp") / ("zorvek-" + std::to_string(getuid()));
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    error = folder.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Whoever made the folder decides who may reach the sockets in it: it must be this user alone.
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0) {
    error = folder.string();
    return std::nullopt;
  }
  return folder;
}

bool peer_is_this_user(int socket_descriptor) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(socket_descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return peer.uid == getuid();
}

}  // namespace zorvek::ipc
