// The command mailslot through which an instrument's acquisition program hands command lines to the
// running main program.
//
// The mailslot is the platform's: a socket of mode 0600 in a private folder of the user, so only
// processes of the same user can write to it.
#pragma once

#include "jobs/services/brenix_export.h"
#include "platform/win32_types.h"

constexpr char kHpMailslotName[] = "\\\\.\\mailslot\\Kelvo32\\HP\\InpQ.MLS";
constexpr unsigned kHpMailslotMessageSize = 400;  // the largest message a writer can send

// Creates the mailslot and stores it in *handle: 1 created; 0 with a null handle when it cannot be
// created (another running main program owns it). The handle is a platform::MailslotServer made
// with new; its owner closes it at shut-down by deleting it. The window is not used.
BRENIX_API int OpenMailSlotForHP(void* window, HANDLE* handle);

// Takes the next waiting message, without waiting. *length is the capacity on entry (message bytes;
// the buffer holds one more for the NUL written after them) and the size on return:
//   1 with length 0: no message waiting;
//   1 with length > 0: one message in the buffer, followed by a NUL;
//   0 with the message's size: it does not fit the capacity and stays in the slot;
//   0 with length 0: a null handle or buffer.
BRENIX_API int CheckMailSlotForHP(HANDLE slot, char* buffer, unsigned* length);
