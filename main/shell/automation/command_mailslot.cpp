// The program's command mailslot on the job library's exports.
#include "main/shell/automation/command_mailslot.h"

#include "jobs/services/hp_mailslot.h"
#include "platform/mailslot.h"

namespace {

constexpr unsigned kCommandBufferSize = 512;  // the read buffer; messages are 400 bytes at most

}  // namespace

std::unique_ptr<CommandMailslot> CommandMailslot::open() {
  HANDLE handle = nullptr;
  if (OpenMailSlotForHP(nullptr, &handle) != 1 || handle == nullptr) return nullptr;
  // The handle is the server the export made; this object owns it from here on.
  return std::make_unique<CommandMailslot>(
      std::unique_ptr<platform::MailslotServer>(static_cast<platform::MailslotServer*>(handle)));
}

CommandMailslot::CommandMailslot(std::unique_ptr<platform::MailslotServer> server)
    : server_(std::move(server)) {}

CommandMailslot::~CommandMailslot() = default;

std::optional<std::string> CommandMailslot::take() {
  char buffer[kCommandBufferSize + 1] = {};
  unsigned length = kCommandBufferSize;
  if (CheckMailSlotForHP(server_.get(), buffer, &length) != 1 || length == 0) return std::nullopt;
  std::string text(buffer);  // the text ends at its first NUL
  if (text.empty()) return std::nullopt;
  return text;
}
