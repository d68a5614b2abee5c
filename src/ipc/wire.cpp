/*
 * Encodes requests and replies as counted fields. Each number is four big-endian bytes, and each
 * text is its length as such a number followed by its bytes. Decoding reads from the front of a
 * buffer that may still be growing. It returns nothing while a field is incomplete, so the caller
 * appends more bytes and tries again. It throws once the bytes can never be valid: a count over
 * kLongest, an unknown request kind or an unknown status.
 */
#include "ipc/wire.h"

#include <cstdint>
#include <stdexcept>

namespace zorvek::ipc::wire {

namespace {

// No message of ours comes near this; anything longer is not one.
constexpr std::uint32_t kLongest = 16u << 20;

void put_number(std::string& out, std::uint32_t n) {
  // Most significant byte first: 258 is written as 00 00 01 02.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((n >> shift) & 0xFF);
}

void put_text(std::string& out, std::string_view text) {
  put_number(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

// Reads fields from the front of bytes; stops (short) at the first field not all there.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool number(std::uint32_t& n) {
    // pos_ never passes the end of bytes_, so this subtraction cannot wrap.
    if (bytes_.size() - pos_ < 4) return false;
    n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(bytes_[pos_ + i]);
    pos_ += 4;
    // Every number is checked here, request kinds and line counts included, so a huge length is
    // refused before anything is allocated for it.
    if (n > kLongest) throw std::runtime_error("message too long");
    return true;
  }
  bool text(std::string& out) {
    std::uint32_t n = 0;
    // On false, pos_ may already be past the length; callers drop the Reader then.
    if (!number(n) || bytes_.size() - pos_ < n) return false;
    out.assign(bytes_.substr(pos_, n));
    pos_ += n;
    return true;
  }
  std::size_t position() const { return pos_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string encode(const RequestMessage& message) {
  std::string out;
  put_number(out, static_cast<std::uint32_t>(message.request));
  // With name "ab" the message is four kind bytes, then 00 00 00 02, then 'a' 'b': ten bytes.
  put_text(out, message.name);
  return out;
}

std::string encode(const Reply& reply) {
  std::string out;
  put_number(out, static_cast<std::uint32_t>(reply.status));
  // The count comes first so the decoder knows how many texts follow.
  put_number(out, static_cast<std::uint32_t>(reply.report.size()));
  for (const auto& line : reply.report) put_text(out, line);
  put_text(out, reply.message);
  return out;
}

std::optional<Decoded<RequestMessage>> decode_request(std::string_view bytes) {
  Reader in(bytes);
  std::uint32_t kind = 0;
  RequestMessage message;
  if (!in.number(kind)) return std::nullopt;
  // This relies on the Request values running from zero up to switch_to.
  if (kind > static_cast<std::uint32_t>(Request::switch_to)) {
    throw std::runtime_error("unknown request");
  }
  message.request = static_cast<Request>(kind);
  if (!in.text(message.name)) return std::nullopt;
  return Decoded<RequestMessage>{std::move(message), in.position()};
}

std::optional<Decoded<Reply>> decode_reply(std::string_view bytes) {
  Reader in(bytes);
  std::uint32_t status = 0;
  std::uint32_t lines = 0;
  Reply reply;
  if (!in.number(status) || !in.number(lines)) return std::nullopt;
  if (status > static_cast<std::uint32_t>(Status::failed)) throw std::runtime_error("bad status");
  reply.status = static_cast<Status>(status);
  // A large count with few bytes just returns nothing at the first missing line.
  for (std::uint32_t i = 0; i < lines; ++i) {
    std::string line;
    if (!in.text(line)) return std::nullopt;
    reply.report.push_back(std::move(line));
  }
  if (!in.text(reply.message)) return std::nullopt;
  return Decoded<Reply>{std::move(reply), in.position()};
}

}  // namespace zorvek::ipc::wire
