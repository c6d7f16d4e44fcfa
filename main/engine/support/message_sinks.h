// The engine's two message sinks for its internal texts: both hand back their argument and show
// nothing, so engine code can report without depending on a user interface.
#pragma once

const char* report_error_message(const char* text);
const char* report_status_message(const char* text);
