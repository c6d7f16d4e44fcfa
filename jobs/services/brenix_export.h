// Export macro of the job library: only the documented exports are visible. The standard Windows
// calling convention of ordinals 1-35 has no meaning on this platform.
#pragma once

#define BRENIX_API extern "C" __attribute__((visibility("default")))
