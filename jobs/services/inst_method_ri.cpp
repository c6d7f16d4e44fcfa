// Building the retention-index context of a run for the outside search program.
#include "jobs/services/inst_method_ri.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "jobs/services/record_parm.h"
#include "jobs/services/text_utilities.h"

// Gives a RecordParm the data path, phase table and compound, lets it read the method, and copies
// its text out. Null strings count as empty, and a null buffer or a capacity below 1 skips the
// copy.
int GetInstMethodRI(char* buffer, int capacity, const char* data_path, const char* compound,
                    double retention_time) {
  brenix::RecordParm record(data_path == nullptr ? "" : data_path);
  record.SetPhaseClassFile(brenix::GetModuleDir() + std::string(brenix::kPhaseClassFileName));
  record.SetCompound(compound == nullptr ? "" : compound, retention_time);
  record.ReadMethod();
  const std::string text = record.GetRIText();
  if (buffer != nullptr && capacity > 0) {
    std::memset(buffer, 0, static_cast<std::size_t>(capacity));
    // The last byte stays 0 from the memset and ends the text: with capacity 10, a 25-character
    // text is cut to 9.
    std::memcpy(buffer, text.data(), std::min(text.size(), static_cast<std::size_t>(capacity - 1)));
  }
  return 1;
}
