// Under Wine (or Windows): the command line's hand-over to the running copy over its named pipe.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "ipc/address.h"
#include "ipc/channel.h"
#include "ipc/win32/pipe_access.h"
#include "platform/codec.h"
#include "platform/win32/handle.h"
#include "test_programs.h"

namespace zorvek::ipc {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;

// The running copy's side, on this thread: answers show at once and each switch when told to.
class RecordingHandler : public Handler {
 public:
  // Counts each show so a test can check that one request reached exactly one handler, even when
  // several servers share this handler.
  void show() override { ++shown; }
  // Never answers by itself: it keeps the name, the query that tells whether the client still
  // waits, and the callback that sends the reply, so the test decides when and with what the
  // switch is answered.
  void switch_to(const std::string& name, std::function<bool()> caller_waits,
                 std::function<void(const Reply&)> done) override {
    names.push_back(name);
    waits.push_back(std::move(caller_waits));
    pending.push_back(std::move(done));
  }
  int shown = 0;
  std::vector<std::string> names;
  // waits[k] and pending[k] belong to names[k]; calling pending[k] is what sends that switch's
  // reply back to its client.
  std::vector<std::function<bool()>> waits;
  std::vector<std::function<void(const Reply&)>> pending;
};

// Runs this thread's messages, as the program's message loop would, until done() or the limit.
template <typename Done>
bool run_messages_until(Done done, std::chrono::milliseconds limit = 10s) {
  // The deadline is taken once, so the limit covers the whole loop and not each pass.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    // Checked after dispatching, so one last pass of messages runs before giving up with false.
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(5);
  }
  return true;
}

template <typename T>
bool ready(const std::future<T>& f) {
  // A zero wait only asks, so run_messages_until can go on dispatching while hand_over runs on its
  // own thread.
  return f.wait_for(0s) == std::future_status::ready;
}

class HandoverPipe : public ::testing::Test {
 protected:
  // Each sub gives its own folder, so "a" and "b" make two different addresses; calling again with
  // the same sub gives the same path, since create_directories leaves an existing folder alone.
  std::filesystem::path ini(const std::wstring& sub = L"a") {
    const std::filesystem::path dir = std::filesystem::path(folder_.path()) / sub;
    std::filesystem::create_directories(dir);
    return dir / "joutai.INI";
  }
  TempFolder folder_;
};

TEST_F(HandoverPipe, ASwitchIsCarriedOutOnTheServersThreadAndItsReplyComesBack) {
  RecordingHandler handler;
  HandoverServer server(handler);
  std::string error;
  ASSERT_EQ(server.listen(ini(), error), Listening::yes) << error;

  // hand_over blocks until its reply comes, so it runs on another thread while this one dispatches
  // the server's messages.
  auto reply = std::async(std::launch::async, [&] {
    return hand_over(ini(), {Request::switch_to, jp("仕事")});
  });
  ASSERT_TRUE(run_messages_until([&] { return !handler.pending.empty(); }));
  EXPECT_EQ(handler.names, std::vector<std::string>{jp("仕事")});
  Reply answer;
  answer.status = Status::cancelled;
  // The 100000-byte second line checks that a long report crosses the pipe whole, together with
  // CP932 text in both fields.
  answer.report = {jp("終了 メモ帳: 「無題 - メモ帳」を閉じました"), std::string(100000, 'x')};
  answer.message = jp("保存の確認");
  // Only now is the reply sent; until this call the client keeps waiting.
  handler.pending[0](answer);
  ASSERT_EQ(reply.wait_for(10s), std::future_status::ready);
  const std::optional<Reply> got = reply.get();
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->status, Status::cancelled);
  EXPECT_EQ(got->report, answer.report);
  EXPECT_EQ(got->message, answer.message);
}

TEST_F(HandoverPipe, OneServerPerFileAndNoneMeansNoReply) {
  RecordingHandler handler;
  // With no server listening on the file, hand_over gives no value instead of waiting.
  EXPECT_FALSE(hand_over(ini(), {Request::show, {}}).has_value()) << "no copy runs";
  HandoverServer first(handler);
  HandoverServer second(handler);
  HandoverServer elsewhere(handler);
  std::string error;
  ASSERT_EQ(first.listen(ini(), error), Listening::yes) << error;
  // A second listen on a file already served reports taken, not an error.
  EXPECT_EQ(second.listen(ini(), error), Listening::taken);
  // Another spelling of the same file.
  EXPECT_EQ(second.listen(ini() / ".." / "." / "joutai.INI", error), Listening::taken);
  // A file in another folder is another address, so this server listens beside the first.
  EXPECT_EQ(elsewhere.listen(ini(L"b"), error), Listening::yes) << error;

  auto shown = std::async(std::launch::async, [&] {
    return hand_over(ini(), {Request::show, {}});
  });
  ASSERT_TRUE(run_messages_until([&] { return ready(shown); }));
  ASSERT_TRUE(shown.get().has_value());
  // Both servers share the handler; a count of one shows only one of them was asked.
  EXPECT_EQ(handler.shown, 1);
}

TEST_F(HandoverPipe, ASwitchKnowsWhetherItsCallerStillWaits) {
  RecordingHandler handler;
  HandoverServer server(handler);
  std::string error;
  ASSERT_EQ(server.listen(ini(), error), Listening::yes) << error;
  // The test builds the same pipe name the server uses and talks to it by hand, so it can drop the
  // connection while a switch is pending.
  const std::wstring name = *win32::pipe_name(address_key(ini()));
  zorvek::win32::Handle client;
  // Opening fails while no instance is free; WaitNamedPipeW waits up to 100 ms for one, tried 50
  // times at most.
  for (int i = 0; i < 50 && !client; ++i) {
    client.reset(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             0, nullptr));
    if (!client) WaitNamedPipeW(name.c_str(), 100);
  }
  ASSERT_TRUE(client);
  const std::string request = wire::encode(wire::RequestMessage{Request::switch_to, "x"});
  DWORD written = 0;
  WriteFile(client.get(), request.data(), static_cast<DWORD>(request.size()), &written, nullptr);
  ASSERT_TRUE(run_messages_until([&] { return !handler.waits.empty(); }));
  // While the client still holds its handle, its switch reports that the caller waits.
  EXPECT_TRUE(handler.waits[0]());
  client.reset();  // the user gave up on the command
  // After the client's handle is closed, the query must turn false within 5 s while messages keep
  // being dispatched.
  EXPECT_TRUE(run_messages_until([&] { return !handler.waits[0](); }, 5s));
  // Answered anyway, so no switch is left pending when the handler goes.
  handler.pending[0](Reply{});
}

// Clients that send nothing, or ask and never read a long reply, hold neither the program's thread
// nor the other clients.
TEST_F(HandoverPipe, ClientsThatStallHoldNothing) {
  RecordingHandler handler;
  HandoverServer server(handler);
  std::string error;
  ASSERT_EQ(server.listen(ini(), error), Listening::yes) << error;
  const std::wstring name = *win32::pipe_name(address_key(ini()));
  const auto connect = [&] {
    zorvek::win32::Handle pipe;
    // Busy until the server has made the next instance.
    for (int i = 0; i < 50 && !pipe; ++i) {
      pipe.reset(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             0, nullptr));
      if (!pipe) WaitNamedPipeW(name.c_str(), 100);
    }
    return pipe;
  };
  // This client connects and sends nothing at all.
  const zorvek::win32::Handle silent = connect();
  ASSERT_TRUE(silent);
  const zorvek::win32::Handle never_reads = connect();
  ASSERT_TRUE(never_reads);
  const std::string request = wire::encode(wire::RequestMessage{Request::switch_to, "x"});
  DWORD written = 0;
  WriteFile(never_reads.get(), request.data(), static_cast<DWORD>(request.size()), &written,
            nullptr);
  ASSERT_TRUE(run_messages_until([&] { return !handler.pending.empty(); }));
  Reply large;
  // 50 lines of 60000 bytes, about 3 MB, that never_reads asks for and never reads.
  large.report.assign(50, std::string(60000, 'y'));
  handler.pending[0](large);

  // A third client's show must still come back within 1.5 s while both stalled clients stay
  // connected.
  const auto start = std::chrono::steady_clock::now();
  auto shown = std::async(std::launch::async, [&] {
    return hand_over(ini(), {Request::show, {}});
  });
  ASSERT_TRUE(run_messages_until([&] { return ready(shown); }));
  EXPECT_TRUE(shown.get().has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
}

}  // namespace
}  // namespace zorvek::ipc
