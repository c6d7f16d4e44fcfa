// The command mailslot on the platform's mailslot server.
#include "jobs/services/hp_mailslot.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "platform/mailslot.h"

int OpenMailSlotForHP(void* /*window*/, HANDLE* handle) {
  if (handle == nullptr) return 0;
  *handle = nullptr;
  std::unique_ptr<platform::MailslotServer> server =
      platform::MailslotServer::create(kHpMailslotName, kHpMailslotMessageSize);
  if (!server) return 0;
  *handle = server.release();
  return 1;
}

int CheckMailSlotForHP(HANDLE slot, char* buffer, unsigned* length) {
  if (length == nullptr) return 0;
  if (slot == nullptr || buffer == nullptr) {
    *length = 0;
    return 0;
  }
  auto* server = static_cast<platform::MailslotServer*>(slot);
  platform::MailslotInfo info = server->info();
  if (!info.next_size) {
    *length = 0;
    return 1;
  }
  // The server was made with the 400-byte maximum and drops longer messages as they arrive.
  if (*info.next_size > *length) {
    *length = static_cast<unsigned>(*info.next_size);
    return 0;
  }
  std::optional<std::string> message = server->read();
  if (!message || message->size() != *info.next_size) return 0;
  std::memcpy(buffer, message->data(), message->size());
  buffer[message->size()] = '\0';
  *length = static_cast<unsigned>(message->size());
  return 1;
}
