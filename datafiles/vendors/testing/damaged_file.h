// The damaged-file check of a vendor reader: copies of a sound fixture cut short and with seeded
// byte changes, read whole, must answer with status codes only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vendor_testing {

// Writes each damaged copy of `bytes` as `name` into a private folder and reads it as format
// `id`: the header, every scan and every signal point. Fails the calling test when a read gives
// anything but a known status code.
void CheckDamagedCopies(const std::string& bytes, std::int16_t id, const std::string& name);

// The same for a data set of several files (name to bytes): each damaged copy of the file
// `damaged` is written beside sound copies of the others, and the set is read through the file
// `main`.
void CheckDamagedCopies(const std::map<std::string, std::string>& files, const std::string& damaged,
                        std::int16_t id, const std::string& main);

}  // namespace vendor_testing
