// Reading and writing the classifier settings of a view set.
#include "main/shell/dialogs/classifier_settings.h"

#include <algorithm>

#include "main/engine/classification/classifier_table.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/input/view_data_header.h"
#include "main/engine/support/ini_access.h"
#include "platform/c_locale.h"

namespace {

// Moves the classifier settings of a view between its classifier table and the INI file of its
// context, one operation per call. Both reads fill the table, and the post-analysis write takes
// its numbers from there. The selection write takes the caller's numbers instead and leaves the
// table as it was, so the table shows them only after the selection is read again.
constexpr const char* kSection = "ROSKVIN_SETTING";
constexpr const char* kSelectionKey = "ROSKVIN_SELECTION";
constexpr const char* kThresholdKey = "ROSKVIN_THRESHOLD";
constexpr const char* kMinSnKey = "POSTANAL_MINSN";
constexpr const char* kNoSelection = "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
constexpr const char* kDefaultMinSn = "50";

}  // namespace

int classifier_settings(ViewDataHeader* view, int operation, int count, const int* values) {
  if (view == nullptr || view->classifier_table == nullptr || view->context == nullptr) return -1;
  ClassifierTable& table = *view->classifier_table;
  const char* ini = view->context->ini_file;
  switch (operation) {
    case kReadSavedSelection: {
      int selection[kSavedSelectionCapacity] = {};
      // An absent key gives the text of twenty zeros, which ends as an empty selection.
      read_int_list_setting(ini, kSection, kSelectionKey, selection, kSavedSelectionCapacity,
                            kNoSelection);
      // Compacted: the classes stand first, so that the count covers every one of them.
      table.saved_count = 0;
      std::fill(std::begin(table.saved_selection), std::end(table.saved_selection), 0);
      // Negative numbers are dropped with the zeros and the order is kept: "0 5 0 12" becomes 5,
      // 12 with a count of 2.
      for (int value : selection)
        if (value > 0) table.saved_selection[table.saved_count++] = value;
      return 0;
    }
    case kWriteSavedSelection: {
      int selection[kSavedSelectionCapacity] = {};
      // Null values count as none, so twenty zeros are written and the stored selection is
      // cleared.
      const int used = values != nullptr ? std::clamp(count, 0, kSavedSelectionCapacity) : 0;
      std::copy(values, values + used, selection);
      return write_int_list_setting(ini, kSection, kSelectionKey, selection,
                                    kSavedSelectionCapacity) != 0
                 ? 0
                 : -1;
    }
    case kReadPostAnalysis: {
      char text[kSettingTextCapacity] = {};
      read_string_setting(ini, kSection, kMinSnKey, text, kDefaultMinSn);
      table.min_sn = platform::atof_c(text);
      read_int_setting(ini, kSection, kThresholdKey, &table.threshold, 0);
      return 0;
    }
    case kWritePostAnalysis: {
      // The threshold is written only after the minimum S/N succeeded; a failure there can leave
      // the new S/N beside the old threshold.
      const bool written =
          write_string_setting(ini, kSection, kMinSnKey,
                               platform::format_c("%f", table.min_sn).c_str()) != 0 &&
          write_int_setting(ini, kSection, kThresholdKey, table.threshold) != 0;
      return written ? 0 : -1;
    }
    default:
      return -1;
  }
}
