// The engine's message sinks.
#include "main/engine/support/message_sinks.h"

const char* report_error_message(const char* text) {
  return text;
}

const char* report_status_message(const char* text) {
  return text;
}
