// Mailslots: one-way messages to a named server of the same user, as Windows mailslots, on a Unix
// datagram socket per name.
//
// The socket lives in $XDG_RUNTIME_DIR, or when that is unset or not a private folder of this user,
// in /tmp/kelvo-<uid> (made with mode 0700 and refused unless it is this user's and private). The
// socket file has mode 0600, so only the same user can send. Names are taken without regard to
// case, as on Windows: "\\.\mailslot\kelvo\cmd" (or with "/") is the file "mailslot-kelvo.cmd"; the
// host part before "mailslot" is ignored (all mailslots are local).
//
// Messages keep their boundaries and their order. A message longer than the server's maximum is
// never delivered: the server drops it when it reads, counts it (dropped_count) and goes on to the
// next one. A client write refuses a message longer than kMailslotMessageLimit without sending it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform_export.h"

namespace platform {

constexpr std::size_t kMailslotMessageLimit = 65536;  // the longest message any write sends

enum class MailslotError {
  none,
  bad_name,   // no "mailslot" part, an empty name, "." or ".." components, or too long a path
  no_folder,  // no private folder for the socket
  exists,     // create: a live server has this name
  no_server,  // write: no server has this name
  too_large,  // write: longer than kMailslotMessageLimit
  busy,       // write: the server's queue stayed full for a second
  system,     // another failure of the operating system
};

KELVO_PLATFORM_API const char* mailslot_error_text(MailslotError error);

// The socket file name for a mailslot name ("mailslot-kelvo.cmd"): lower case; letters, digits, "_"
// and "-" stay, every other byte becomes "%XX", components are joined by "."; nothing when the name
// is bad.
KELVO_PLATFORM_API std::optional<std::string> mailslot_file_name(std::string_view name);

// The folder of the sockets, made when needed; nothing when no private folder can be had.
KELVO_PLATFORM_API std::optional<std::string> mailslot_folder();

// mailslot_folder() + "/" + mailslot_file_name(name); nothing when either is missing or the path is
// too long for a socket.
KELVO_PLATFORM_API std::optional<std::string> mailslot_path(std::string_view name);

struct MailslotInfo {
  std::optional<std::size_t> next_size;  // nothing when no message is waiting
  std::size_t waiting = 0;               // messages waiting
};

class KELVO_PLATFORM_API MailslotServer {
 public:
  // A server for `name` taking messages of at most `max_message_size` bytes (0, or more than
  // kMailslotMessageLimit, is kMailslotMessageLimit). Null while a live server has the name; a
  // socket file that no one serves (left by a crashed program) is removed and made anew.
  static std::unique_ptr<MailslotServer> create(std::string_view name, std::size_t max_message_size,
                                                MailslotError* error = nullptr);
  ~MailslotServer();  // closes and removes the socket
  MailslotServer(const MailslotServer&) = delete;
  MailslotServer& operator=(const MailslotServer&) = delete;

  // The next message, without waiting; nothing when none is waiting.
  std::optional<std::string> read();
  MailslotInfo info();

  const std::string& path() const { return path_; }
  std::size_t max_message_size() const { return max_message_size_; }
  std::uint64_t dropped_count() const { return dropped_; }

 private:
  MailslotServer(int fd, std::string path, std::size_t max_message_size);
  void receive_waiting();

  int fd_;
  std::string path_;
  std::size_t max_message_size_;
  std::string buffer_;
  std::deque<std::string> waiting_;  // received from the socket, not yet read
  std::uint64_t dropped_ = 0;
  std::uint64_t device_ = 0;  // the socket file we made, so that we remove no other
  std::uint64_t inode_ = 0;
};

// Sends `bytes` as one message to the server of `name`, from any process of the same user.
KELVO_PLATFORM_API MailslotError mailslot_write(std::string_view name, std::string_view bytes);

}  // namespace platform
