/*
 * Checks the wire encoding of requests and replies, the per-file address key and socket folder,
 * and the peer-user check on a Unix socket connection. Encoded messages must decode back
 * unchanged, report how many bytes they used so trailing bytes stay for the next message, give
 * nothing while incomplete and throw on malformed headers. The address tests point XDG_RUNTIME_DIR
 * at a temporary folder and put it back at the end. The peer test needs root so a forked child can
 * switch to another user before connecting.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <stdexcept>

#include "ipc/address.h"
#include "ipc/wire.h"
#include "support/temp_dir.h"

namespace zorvek::ipc {
namespace {

using testing::TempDir;

TEST(WireTest, RequestsAndRepliesComeBackAsSentWhateverBytesTheyHold) {
  // The name holds a NUL and a newline, so the framing cannot rely on terminators inside it.
  const wire::RequestMessage request{Request::switch_to, std::string("\x8E\x64\0\n", 4)};
  const std::string bytes = wire::encode(request);
  // Bytes after the message must be left alone: the reported length equals the encoded message
  // alone.
  const auto decoded = wire::decode_request(bytes + "next");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->length, bytes.size());
  EXPECT_EQ(decoded->message.request, Request::switch_to);
  EXPECT_EQ(decoded->message.name, request.name);

  // The report holds an empty string and a lone NUL, so each entry must keep its own length.
  const Reply reply{Status::cancelled, {"closed: a", "", std::string(1, '\0')}, "why"};
  const auto back = wire::decode_reply(wire::encode(reply));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->message.status, Status::cancelled);
  EXPECT_EQ(back->message.report, reply.report);
  EXPECT_EQ(back->message.message, "why");
}

TEST(WireTest, APartialMessageWaitsForMoreAndNonsenseIsRefused) {
  const std::string request = wire::encode(wire::RequestMessage{Request::show, "x"});
  const std::string reply = wire::encode(Reply{Status::done, {"a", "b"}, "m"});
  // Every proper prefix, the empty one included, must decode to nothing rather than throw, so a
  // reader can wait for more bytes.
  for (std::size_t n = 0; n < request.size(); ++n) {
    EXPECT_FALSE(wire::decode_request(request.substr(0, n))) << n;
  }
  for (std::size_t n = 0; n < reply.size(); ++n) {
    EXPECT_FALSE(wire::decode_reply(reply.substr(0, n))) << n;
  }
  // Complete but malformed headers throw instead of being treated as a message still arriving.
  EXPECT_THROW(wire::decode_request(std::string("\0\0\0\x07", 4)), std::runtime_error);
  EXPECT_THROW(wire::decode_request(std::string("\0\0\0\0\x7F\0\0\0", 8)), std::runtime_error);
  EXPECT_THROW(wire::decode_reply(std::string("\0\0\0\x09\0\0\0\0", 8)), std::runtime_error);
}

TEST(AddressTest, OneFileOneAddressTwoFoldersTwo) {
  TempDir dir;
  std::filesystem::create_directories(dir / "a/sub");
  std::filesystem::create_directories(dir / "b");
  // The key follows the folder as resolved: .. segments, doubled slashes, ./ and a symlinked
  // folder all give the same 16-character key, while another folder gives another key; the file
  // itself need not exist.
  const auto key = address_key(dir / "a/joutai.INI");
  EXPECT_EQ(key.size(), 16u);
  EXPECT_EQ(address_key(dir / "a/sub/../joutai.INI"), key);
  EXPECT_EQ(address_key(dir / "a//./joutai.INI"), key);
  std::filesystem::create_directory_symlink(dir / "a", dir / "link");
  EXPECT_EQ(address_key(dir / "link/joutai.INI"), key);
  EXPECT_NE(address_key(dir / "b/joutai.INI"), key);
  // The bus name is a fixed prefix followed by the key.
  EXPECT_EQ(bus_name(key), "org.zorvek.Zorvek.i" + key);
}

TEST(AddressTest, TheSocketFolderIsTheUsersAloneOrRefused) {
  TempDir dir;
  // The variable is saved before being overridden and restored, or unset if it was absent, at the
  // end.
  const char* old = getenv("XDG_RUNTIME_DIR");
  const std::string saved = old != nullptr ? old : "";
  setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);

  std::string error;
  // With the variable set, the folder is a zorvek folder inside it, created with mode 0700.
  const auto folder = socket_folder(error);
  ASSERT_TRUE(folder) << error;
  EXPECT_EQ(*folder, dir / "zorvek");
  struct stat st {};
  ASSERT_EQ(stat(folder->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Opened to others by someone: no socket there.
  chmod(folder->c_str(), 0755);
  // Once group or others have access the folder is refused, and the error text names it.
  EXPECT_FALSE(socket_folder(error));
  EXPECT_NE(error.find("zorvek"), std::string::npos);
  // A link planted in its place is not the folder.
  std::filesystem::remove(*folder);
  std::filesystem::create_directory(dir / "elsewhere");
  chmod((dir / "elsewhere").c_str(), 0700);
  // The link's target is a 0700 folder, yet the link in the folder's place is still refused.
  std::filesystem::create_directory_symlink(dir / "elsewhere", *folder);
  EXPECT_FALSE(socket_folder(error));

  if (old != nullptr) {
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

// A connection from a process of another user, to a socket where it could reach one.
TEST(AddressTest, AnotherUsersConnectionIsToldApartFromOurOwn) {
  if (getuid() != 0) GTEST_SKIP() << "only root can connect as another user";
  TempDir dir;
  // The folder and socket are opened to everyone so a child running as another user can reach the
  // socket; only the peer check is left to tell the two users apart.
  chmod(dir.path().c_str(), 0755);
  const std::string path = (dir / "s").string();
  const int server = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  chmod(path.c_str(), 0777);
  ASSERT_EQ(listen(server, 2), 0);

  // Forks a child that switches to uid when it differs from ours and connects, then returns what
  // peer_is_this_user says of the accepted connection; the child exits 2 when setuid fails and 1
  // when connect fails.
  const auto connect_as = [&](uid_t uid) {
    const pid_t child = fork();
    if (child == 0) {
      if (uid != getuid() && setuid(uid) != 0) _exit(2);
      const int s = socket(AF_UNIX, SOCK_STREAM, 0);
      _exit(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 0 : 1);
    }
    // A child that could not connect must not leave the test waiting for it.
    pollfd waiting{server, POLLIN, 0};
    // Waits at most 5000 ms for a pending connection, so a child that never connected ends in a
    // failure instead of a blocking accept.
    const bool came = poll(&waiting, 1, 5000) == 1;
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    if (!came) {
      ADD_FAILURE() << "no connection";
      return true;
    }
    const int connection = accept(server, nullptr, nullptr);
    const bool ours = peer_is_this_user(connection);
    close(connection);
    return ours;
  };
  EXPECT_TRUE(connect_as(getuid()));
  // A connection from a uid other than the test's own must not count as this user.
  EXPECT_FALSE(connect_as(65534));
  close(server);
}

}  // namespace
}  // namespace zorvek::ipc
