// The hand-over on Windows: a named pipe for the running copy's joutai.INI, open to its user only
// and never to another machine. The pipe is served by threads of its own, so that a client that
// sends nothing or never reads its reply holds only its own thread; each request is handed to the
// thread that made the server (the program's window thread) through a message-only window, and
// carried out there as the tray menu would carry it out.
#include <windows.h>

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "ipc/address.h"
#include "ipc/channel.h"
#include "ipc/win32/pipe_access.h"
#include "platform/codec.h"
#include "platform/win32/handle.h"

namespace zorvek::ipc {

namespace {

using zorvek::win32::Handle;
using Clock = std::chrono::steady_clock;

// A client has this long to send its request, and again to take its reply.
constexpr std::chrono::milliseconds kRequestTime{2000};
constexpr std::chrono::milliseconds kReplyTime{5000};
// A request holds one name: anything longer is dropped unread.
constexpr std::size_t kLongestRequest = 8 + kLongestName;
constexpr DWORD kBuffer = 4096;
constexpr UINT kWake = WM_APP + 1;
constexpr wchar_t kWindowClass[] = L"ZorvekHandover";

// One overlapped read or write on pipe, given up when stop is set or deadline passes. The bytes
// moved, or nothing.
std::optional<DWORD> overlapped_io(HANDLE pipe, HANDLE stop, Clock::time_point deadline, bool write,
                                   void* buffer, DWORD size) {
  OVERLAPPED io{};
  const Handle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done) return std::nullopt;
  io.hEvent = done.get();
  DWORD moved = 0;
  const BOOL at_once = write ? WriteFile(pipe, buffer, size, &moved, &io)
                             : ReadFile(pipe, buffer, size, &moved, &io);
  if (!at_once && GetLastError() != ERROR_IO_PENDING) return std::nullopt;
  if (!at_once) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    const HANDLE events[] = {done.get(), stop};
    const DWORD waited = WaitForMultipleObjects(
        2, events, FALSE, static_cast<DWORD>(std::max<std::int64_t>(0, left.count())));
    if (waited != WAIT_OBJECT_0) {
      CancelIoEx(pipe, &io);
      GetOverlappedResult(pipe, &io, &moved, TRUE);
      return std::nullopt;
    }
  }
  if (!GetOverlappedResult(pipe, &io, &moved, FALSE)) return std::nullopt;
  return moved;
}

// A request on its way to the window thread, and its reply on the way back.
struct Job {
  wire::RequestMessage request;
  Reply reply;
  Handle answered{CreateEventW(nullptr, TRUE, FALSE, nullptr)};

  // Whether the client has kept its end open: it still waits for the reply.
  bool caller_waits() {
    const std::lock_guard lock(mutex);
    return pipe != nullptr && PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, nullptr) != FALSE;
  }
  void connection_over() {
    const std::lock_guard lock(mutex);
    pipe = nullptr;
  }

  std::mutex mutex;
  HANDLE pipe = nullptr;  // the connection's, while its thread serves it
};

class PipeEndpoint : public Endpoint {
 public:
  explicit PipeEndpoint(Handler& handler) : handler_(handler) {}
  ~PipeEndpoint() override {
    SetEvent(stop_.get());
    if (listener_.joinable()) listener_.join();
    for (std::thread& t : connections_) t.join();
    if (window_ != nullptr) DestroyWindow(window_);
  }
  PipeEndpoint(const PipeEndpoint&) = delete;
  PipeEndpoint& operator=(const PipeEndpoint&) = delete;

  Listening listen(const std::string& key, std::string& error) override {
    const std::optional<std::wstring> name = ipc::win32::pipe_name(key);
    if (!name) {
      error = "the user's SID is unknown";
      return Listening::unavailable;
    }
    name_ = *name;
    // The copy that holds the mutex answers for the file. (The pipe's own first-instance flag
    // would say the same, but Wine does not keep to it.)
    const std::wstring mutex_name = L"Local\\" + name_.substr(name_.rfind(L'\\') + 1);
    owner_.reset(CreateMutexW(access_.attributes(), FALSE, mutex_name.c_str()));
    if (owner_ && GetLastError() == ERROR_ALREADY_EXISTS) return Listening::taken;
    if (!owner_) {
      error = "CreateMutex: error " + std::to_string(GetLastError());
      return Listening::unavailable;
    }
    Handle first = make_instance(true);
    if (!first) {
      error = "CreateNamedPipe: error " + std::to_string(GetLastError());
      return Listening::unavailable;
    }
    if (!make_window(error)) return Listening::unavailable;
    listener_ = std::thread([this, pipe = std::move(first)]() mutable { serve(std::move(pipe)); });
    return Listening::yes;
  }

 private:
  Handle make_instance(bool first) {
    DWORD mode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED;
    if (first) mode |= FILE_FLAG_FIRST_PIPE_INSTANCE;
    return Handle(CreateNamedPipeW(
        name_.c_str(), mode, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_REJECT_REMOTE_CLIENTS,
        PIPE_UNLIMITED_INSTANCES, kBuffer, kBuffer, 0, access_.attributes()));
  }

  bool make_window(std::string& error) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = &PipeEndpoint::procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = kWindowClass;
    RegisterClassW(&window_class);  // fails harmlessly when a second server registers it again
    window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              window_class.hInstance, nullptr);
    if (window_ == nullptr) {
      error = "CreateWindow: error " + std::to_string(GetLastError());
      return false;
    }
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
  }

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message != kWake) return DefWindowProcW(window, message, w, l);
    auto* self = reinterpret_cast<PipeEndpoint*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr) self->carry_out();
    return 0;
  }

  // On the window thread: every request waiting, in the order they came.
  void carry_out() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        const std::lock_guard lock(mutex_);
        if (waiting_.empty()) return;
        job = std::move(waiting_.front());
        waiting_.pop_front();
      }
      const auto answer = [job](const Reply& reply) {
        job->reply = reply;
        SetEvent(job->answered.get());
      };
      if (job->request.request == Request::show) {
        handler_.show();
        answer(Reply{});
      } else {
        handler_.switch_to(
            job->request.name, [job] { return job->caller_waits(); }, answer);
      }
    }
  }

  // The listener thread: connects clients and gives each a thread of its own.
  void serve(Handle pipe) {
    const Handle connected(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    while (pipe) {
      OVERLAPPED io{};
      io.hEvent = connected.get();
      ResetEvent(connected.get());
      bool ready = ConnectNamedPipe(pipe.get(), &io) != FALSE;
      if (!ready) {
        const DWORD failure = GetLastError();
        if (failure == ERROR_PIPE_CONNECTED) {
          ready = true;
        } else if (failure == ERROR_IO_PENDING) {
          const HANDLE events[] = {connected.get(), stop_.get()};
          if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
            CancelIoEx(pipe.get(), &io);
            DWORD ignored = 0;
            GetOverlappedResult(pipe.get(), &io, &ignored, TRUE);
            return;
          }
          DWORD ignored = 0;
          ready = GetOverlappedResult(pipe.get(), &io, &ignored, FALSE) != FALSE;
        }
      }
      if (WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0) return;
      Handle next = make_instance(false);
      if (ready) start_connection(std::move(pipe));
      pipe = std::move(next);
    }
  }

  void start_connection(Handle pipe) {
    const std::lock_guard lock(mutex_);
    // Threads of connections that have ended are joined as new ones come.
    std::erase_if(connections_, [&](std::thread& t) {
      if (!finished_.contains(t.get_id())) return false;
      finished_.erase(t.get_id());
      t.join();
      return true;
    });
    if (connections_.size() >= kMostWaiting) return;  // refused: closed as it goes
    connections_.emplace_back([this, pipe = std::move(pipe)]() mutable {
      answer(pipe.get());
      const std::lock_guard done(mutex_);
      finished_.insert(std::this_thread::get_id());
    });
  }

  // A connection's thread: one request, one reply.
  void answer(HANDLE pipe) {
    std::string received;
    std::optional<wire::Decoded<wire::RequestMessage>> decoded;
    const Clock::time_point request_by = Clock::now() + kRequestTime;
    char buffer[kBuffer];
    while (!decoded) {
      const auto got = overlapped_io(pipe, stop_.get(), request_by, false, buffer, sizeof buffer);
      if (!got || *got == 0) return;
      received.append(buffer, *got);
      if (received.size() > kLongestRequest) return;
      try {
        decoded = wire::decode_request(received);
      } catch (const std::runtime_error&) {
        return;
      }
    }
    auto job = std::make_shared<Job>();
    job->request = std::move(decoded->message);
    job->pipe = pipe;
    {
      const std::lock_guard lock(mutex_);
      waiting_.push_back(job);
    }
    PostMessageW(window_, kWake, 0, 0);
    const HANDLE events[] = {job->answered.get(), stop_.get()};
    const bool answered = WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0;
    job->connection_over();
    if (!answered) return;
    std::string reply = wire::encode(job->reply);
    const Clock::time_point reply_by = Clock::now() + kReplyTime;
    while (!reply.empty()) {
      const auto sent = overlapped_io(pipe, stop_.get(), reply_by, true, reply.data(),
                                      static_cast<DWORD>(reply.size()));
      if (!sent || *sent == 0) return;
      reply.erase(0, *sent);
    }
    // Closing at once would throw away what the client has not read yet: wait until it has hung
    // up, which it does once the whole reply is in.
    overlapped_io(pipe, stop_.get(), reply_by, false, buffer, sizeof buffer);
  }

  Handler& handler_;
  std::wstring name_;
  std::vector<unsigned char> sid_ = ipc::win32::current_user_sid();
  ipc::win32::UserOnlyAccess access_{sid_};
  Handle owner_;
  Handle stop_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  HWND window_ = nullptr;
  std::thread listener_;
  std::mutex mutex_;
  std::deque<std::shared_ptr<Job>> waiting_;
  std::list<std::thread> connections_;
  std::set<std::thread::id> finished_;
};

Reply no_answer() {
  Reply failed;
  failed.status = Status::failed;
  failed.message = jp("動いている Zorvek から返事がありません");
  return failed;
}

}  // namespace

HandoverServer::HandoverServer(Handler& handler) : handler_(handler) {}

HandoverServer::~HandoverServer() = default;

Listening HandoverServer::listen(const std::filesystem::path& ini, std::string& error) {
  endpoint_ = std::make_unique<PipeEndpoint>(handler_);
  return endpoint_->listen(address_key(ini), error);
}

std::optional<Reply> hand_over(const std::filesystem::path& ini,
                               const wire::RequestMessage& request, const OnItsWay& on_its_way) {
  const std::optional<std::wstring> name = ipc::win32::pipe_name(address_key(ini));
  if (!name) return std::nullopt;
  Handle pipe;
  for (int attempt = 0; !pipe; ++attempt) {
    // Identification only: a server cannot act as this user with the connection.
    pipe.reset(CreateFileW(name->c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
    if (pipe) break;
    if (GetLastError() != ERROR_PIPE_BUSY) return std::nullopt;  // no copy runs
    if (attempt == 10) return no_answer();
    WaitNamedPipeW(name->c_str(), 1000);
  }
  if (!ipc::win32::server_runs_as(pipe.get(), ipc::win32::current_user_sid())) return std::nullopt;
  const std::string bytes = wire::encode(request);
  DWORD written = 0;
  if (!WriteFile(pipe.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    return no_answer();
  }
  if (on_its_way) on_its_way();
  std::string received;
  char buffer[kBuffer];
  for (;;) {
    try {
      if (auto decoded = wire::decode_reply(received)) return decoded->message;
    } catch (const std::runtime_error&) {
      return no_answer();
    }
    // The running copy may wait for its user to answer the save question: no time limit.
    DWORD got = 0;
    if (!ReadFile(pipe.get(), buffer, sizeof buffer, &got, nullptr) || got == 0) {
      return no_answer();
    }
    received.append(buffer, got);
  }
}

}  // namespace zorvek::ipc
