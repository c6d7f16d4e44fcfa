// The damaged-file check of a vendor reader: copies of a sound fixture cut short and with seeded
// byte changes, read whole, must answer with status codes only.
#pragma once

#include <cstdint>
#include <string>

namespace vendor_testing {

// Writes each damaged copy of `bytes` as `name` into a private folder and reads it as format
// `id`: the header, every scan and every signal point. Fails the calling test when a read gives
// anything but a known status code.
void CheckDamagedCopies(const std::string& bytes, std::int16_t id, const std::string& name);

}  // namespace vendor_testing
