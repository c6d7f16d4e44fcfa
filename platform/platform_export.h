// Export macro of the platform library: everything else stays hidden.
#pragma once

#define KELVO_PLATFORM_API __attribute__((visibility("default")))
