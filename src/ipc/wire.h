// The bytes of a request and of a reply on the local socket: counted fields, so that names and
// lines may hold any byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ipc/handover.h"

namespace zorvek::ipc::wire {

struct RequestMessage {
  Request request = Request::show;
  std::string name;
};

std::string encode(const RequestMessage& message);
std::string encode(const Reply& reply);

// A whole message decoded from the start of bytes, and how many bytes it took; nothing while
// bytes holds only part of one.
template <typename Message>
struct Decoded {
  Message message;
  std::size_t length;
};
// Throws std::runtime_error for bytes that can never become a message.
std::optional<Decoded<RequestMessage>> decode_request(std::string_view bytes);
std::optional<Decoded<Reply>> decode_reply(std::string_view bytes);

}  // namespace zorvek::ipc::wire
