// The central message box: a result code or string id shown as its string-table text, with the
// icon and buttons its code asks for.
#pragma once

#include <string>

#include "platform/user_interface.h"

constexpr int kCodeShowsNothing = -136;
constexpr int kCodeCidNotWritten = -100;  // the CID/Names data could not be written
constexpr int kMessageTextLength = 260;   // characters of a message text, with its NUL

// The answer of the box (1 for a plain message), or 1 when nothing is shown: while AUTOEXIT is
// set, and for kCodeShowsNothing. Codes without a text show a general error text.
int show_error_message(platform::WindowRef owner, const char* caption, int code);

// The text show_error_message shows for a code (the general error text when it has none).
std::string error_message_text(int code);
