// Export macro of the data-file library: only the documented exports are visible.
#pragma once

#define DORAX_API extern "C" __attribute__((visibility("default")))
