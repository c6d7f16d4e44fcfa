// Mailslots on Unix datagram sockets in a private folder of the user.
#include "mailslot.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

#include "ascii_text.h"
#include "file_lock.h"
#include "files.h"
#include "paths.h"

namespace platform {
namespace {

// Turns a mailslot name into a socket file in a private folder and carries each message as one
// datagram through it. Server and writer both go through resolve, so the same name leads both to
// the same path. Making and removing the socket file happen under a file lock in that folder,
// while writers take no lock. A server drains its socket into a queue in memory, and read takes
// messages from the front of that queue. The queue has no lock of its own, so calls on one server
// must not overlap.
constexpr char kFilePrefix[] = "mailslot-";
constexpr char kLockName[] = ".kelvo-mailslot.lock";  // serialises create and remove in the folder
constexpr int kWriteTimeoutSeconds = 1;               // how long a write waits for a full queue
constexpr unsigned kOthersMayNothing = 077;           // a private folder: no one else may enter it

// Upper case is absent because the caller lowers the name first. "." and "%" are left out on
// purpose: "." joins components and "%" starts an escape, so a\b becomes "a.b" but a.b becomes
// "a%2Eb", and the two never share a file.
bool is_plain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool make_address(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // A path that just fills sun_path is refused too, so the zeroed struct always keeps a
  // terminating null: with 108 bytes, as on Linux, the longest path is 107.
  if (path.size() >= sizeof(address.sun_path)) return false;
  path.copy(address.sun_path, path.size());
  return true;
}

const sockaddr* as_sockaddr(const sockaddr_un& address) {
  return reinterpret_cast<const sockaddr*>(&address);
}

// True unless a connect says for sure that no one serves the socket file.
bool is_served(const sockaddr_un& address) {
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // Without a probe the answer must be "served", since the caller unlinks the file on false.
  if (fd < 0) return true;
  int result = connect(fd, as_sockaddr(address), sizeof(address));
  // Kept before close, which may overwrite errno.
  int connect_error = errno;
  close(fd);
  return result == 0 || (connect_error != ECONNREFUSED && connect_error != ENOENT);
}

// Fills path and address for use only when it returns none; on bad_name the path may already be
// set although it does not fit an address.
MailslotError resolve(std::string_view name, std::string& path, sockaddr_un& address) {
  std::optional<std::string> file = mailslot_file_name(name);
  if (!file) return MailslotError::bad_name;
  std::optional<std::string> folder = mailslot_folder();
  if (!folder) return MailslotError::no_folder;
  path = join_path(*folder, *file);
  return make_address(path, address) ? MailslotError::none : MailslotError::bad_name;
}

}  // namespace

const char* mailslot_error_text(MailslotError error) {
  switch (error) {
    case MailslotError::none:
      return "no error";
    case MailslotError::bad_name:
      return "not a usable mailslot name";
    case MailslotError::no_folder:
      return "no private folder for mailslots";
    case MailslotError::exists:
      return "a server of this mailslot is running";
    case MailslotError::no_server:
      return "no server of this mailslot is running";
    case MailslotError::too_large:
      return "the message is too long";
    case MailslotError::busy:
      return "the mailslot's queue is full";
    case MailslotError::system:
      return "the operating system refused";
  }
  return "unknown mailslot error";
}

std::optional<std::string> mailslot_file_name(std::string_view name) {
  std::vector<std::string_view> parts;
  std::string native = lower_ascii(to_native_separators(name));
  std::string_view rest = native;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    // A slash at position 0 means an empty component, which is skipped, so leading, doubled and
    // trailing slashes do not count: "//./mailslot/kelvo/cmd" gives ".", "mailslot", "kelvo",
    // "cmd".
    if (slash != 0) parts.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  std::size_t first = 0;
  while (first < parts.size() && parts[first] != "mailslot") ++first;
  // Fails both when "mailslot" is not found and when nothing follows it. The first match counts,
  // so a later "mailslot" is part of the name.
  if (first + 1 >= parts.size()) return std::nullopt;

  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string file = kFilePrefix;
  for (std::size_t i = first + 1; i < parts.size(); ++i) {
    // Checked only after "mailslot", so the host part "." passes.
    if (parts[i] == "." || parts[i] == "..") return std::nullopt;
    if (i > first + 1) file += '.';
    for (char c : parts[i]) {
      if (is_plain(c)) {
        file += c;
      } else {
        // Unsigned, so that a byte above 127 gives a valid index: 0xE9 becomes "%E9", where a
        // negative char would index before kHex.
        auto byte = static_cast<unsigned char>(c);
        file += {'%', kHex[byte >> 4], kHex[byte & 15]};
      }
    }
  }
  return file;
}

std::optional<std::string> mailslot_folder() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    std::string folder = runtime;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (is_owned_by_user(folder, OwnedKind::folder, kOthersMayNothing)) return folder;
  }
  std::string fallback = "/tmp/kelvo-" + std::to_string(geteuid());
  // An existing folder is accepted here only for the check below to judge: other users can write
  // to /tmp, so it may be theirs.
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  if (!is_owned_by_user(fallback, OwnedKind::folder, kOthersMayNothing, false)) return std::nullopt;
  return fallback;
}

std::optional<std::string> mailslot_path(std::string_view name) {
  std::string path;
  sockaddr_un address;
  if (resolve(name, path, address) != MailslotError::none) return std::nullopt;
  return path;
}

std::unique_ptr<MailslotServer> MailslotServer::create(std::string_view name,
                                                       std::size_t max_message_size,
                                                       MailslotError* error) {
  MailslotError ignored;
  MailslotError& result = error != nullptr ? *error : ignored;
  std::string path;
  sockaddr_un address;
  result = resolve(name, path, address);
  if (result != MailslotError::none) return nullptr;

  // Set ahead for the early returns below; only a live server or success replaces it.
  result = MailslotError::system;
  // Held until return, so that bind, probe, unlink and second bind are one step to other servers
  // being created or destroyed.
  FileLock lock(join_path(parent_folder(path), kLockName), false);
  if (!lock.held()) return nullptr;
  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return nullptr;
  bool bound = bind(fd, as_sockaddr(address), sizeof(address)) == 0;
  // bind reports this whenever the file exists, even if its server is gone, hence the probe.
  if (!bound && errno == EADDRINUSE) {
    if (is_served(address)) {
      close(fd);
      result = MailslotError::exists;
      return nullptr;
    }
    unlink(path.c_str());  // left behind by a program that ended without removing it
    bound = bind(fd, as_sockaddr(address), sizeof(address)) == 0;
  }
  // The folder is private, so no one else reaches the socket before its mode is narrowed.
  struct stat info;
  if (!bound || chmod(path.c_str(), 0600) != 0 || stat(path.c_str(), &info) != 0) {
    // Only a file bound here is removed; after a failed bind the path may belong to another.
    if (bound) unlink(path.c_str());
    close(fd);
    return nullptr;
  }
  if (max_message_size == 0 || max_message_size > kMailslotMessageLimit)
    max_message_size = kMailslotMessageLimit;
  std::unique_ptr<MailslotServer> server(new MailslotServer(fd, path, max_message_size));
  server->device_ = info.st_dev;
  server->inode_ = info.st_ino;
  result = MailslotError::none;
  return server;
}

MailslotServer::MailslotServer(int fd, std::string path, std::size_t max_message_size)
    : fd_(fd),
      path_(std::move(path)),
      max_message_size_(max_message_size),
      buffer_(max_message_size, '\0') {}

MailslotServer::~MailslotServer() {
  // Removed before it is closed, so that a new server cannot take the name in between.
  FileLock lock(join_path(parent_folder(path_), kLockName), false);
  struct stat info;
  // If the file was replaced by another server's, its device or inode differs and it stays.
  if (stat(path_.c_str(), &info) == 0 && info.st_dev == device_ && info.st_ino == inode_)
    unlink(path_.c_str());
  close(fd_);
}

void MailslotServer::receive_waiting() {
  for (;;) {
    // MSG_TRUNC makes recv give the message's whole length, so a longer one is recognised.
    ssize_t length = recv(fd_, buffer_.data(), buffer_.size(), MSG_DONTWAIT | MSG_TRUNC);
    if (length < 0) {
      if (errno == EINTR) continue;
      return;  // none waiting
    }
    // With a maximum of 100, a message of 150 bytes fills the buffer with 100 but returns 150, so
    // it is dropped rather than delivered cut short. Length 0 is a valid empty message and is
    // queued.
    if (static_cast<std::size_t>(length) > max_message_size_) {
      ++dropped_;
      continue;
    }
    waiting_.emplace_back(buffer_.data(), static_cast<std::size_t>(length));
  }
}

std::optional<std::string> MailslotServer::read() {
  // The socket is drained only when the queue is empty; queued messages are older than those still
  // in the socket, so order is kept.
  if (waiting_.empty()) receive_waiting();
  if (waiting_.empty()) return std::nullopt;
  std::string message = std::move(waiting_.front());
  waiting_.pop_front();
  return message;
}

MailslotInfo MailslotServer::info() {
  // Moves all waiting messages into memory so that they can be counted, which also makes room for
  // blocked writers and may raise dropped_.
  receive_waiting();
  MailslotInfo result;
  result.waiting = waiting_.size();
  if (!waiting_.empty()) result.next_size = waiting_.front().size();
  return result;
}

MailslotError mailslot_write(std::string_view name, std::string_view bytes) {
  if (bytes.size() > kMailslotMessageLimit) return MailslotError::too_large;
  std::string path;
  sockaddr_un address;
  MailslotError resolved = resolve(name, path, address);
  if (resolved != MailslotError::none) return resolved;

  int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return MailslotError::system;
  // The socket is blocking, so a full queue makes sendto wait; when the timeout ends it fails with
  // EAGAIN, reported as busy. A retry after EINTR starts the wait anew.
  timeval timeout{kWriteTimeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  ssize_t sent;
  do {
    sent =
        sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, as_sockaddr(address), sizeof(address));
  } while (sent < 0 && errno == EINTR);
  int send_error = errno;
  close(fd);
  if (sent >= 0) return MailslotError::none;
  switch (send_error) {
    // ENOENT means no socket file, ECONNREFUSED a file left behind that no socket is bound to.
    case ENOENT:
    case ECONNREFUSED:
      return MailslotError::no_server;
    case EAGAIN:
      return MailslotError::busy;
    // The kernel can refuse a message within kMailslotMessageLimit if it exceeds the socket's send
    // buffer.
    case EMSGSIZE:
      return MailslotError::too_large;
    default:
      return MailslotError::system;
  }
}

}  // namespace platform
