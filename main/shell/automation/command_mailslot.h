// The program's command mailslot, through which another program of the same user hands it
// command lines, opened at start and closed at shut-down.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace platform {
class MailslotServer;
}

class CommandMailslot {
 public:
  explicit CommandMailslot(std::unique_ptr<platform::MailslotServer> server);
  // Null when the mailslot cannot be made (another running program owns it).
  static std::unique_ptr<CommandMailslot> open();
  ~CommandMailslot();
  CommandMailslot(const CommandMailslot&) = delete;
  CommandMailslot& operator=(const CommandMailslot&) = delete;

  // The next waiting command, without waiting; nothing when none waits, the read failed or the
  // command is empty.
  std::optional<std::string> take();

 private:
  std::unique_ptr<platform::MailslotServer> server_;
};
