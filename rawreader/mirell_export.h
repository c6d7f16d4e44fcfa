// Export macro of the RAW reader library: only the documented exports are visible. The standard
// Windows calling convention of its exports has no meaning on this platform.
#pragma once

#define MIRELL_API extern "C" __attribute__((visibility("default")))
