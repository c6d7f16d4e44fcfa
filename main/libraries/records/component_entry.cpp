// The component entry of the library dialogs.
#include "main/libraries/records/component_entry.h"

#include <cstring>
#include <string>
#include <string_view>

#include "jobs/services/record_exports.h"
#include "jobs/services/spectrum_from_text.h"
#include "main/display/panels/component_tags.h"
#include "main/display/views/view_alloc.h"
#include "main/engine/context/analysis_context.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/tagged_lines.h"
#include "main/libraries/files/library_file_index.h"
#include "platform/c_locale.h"
#include "platform/paths.h"

namespace {

// The record text of the hit, empty when the result has none.
std::string hit_record_text(const AnalysisContext& context, int component, int hit) {
  // The first call uses a fixed buffer and doubles as a length query: a returned length of
  // kHitTextStart or more means the text did not fit.
  std::string text(kHitTextStart, '\0');
  int length = GetLibRecord(context.results_path, context.ini_file, component, hit, text.data(),
                            kHitTextStart);
  // A length that fills the buffer was cut: ask again with room for the whole text.
  if (length >= kHitTextStart) {
    // For a length of 3000 the second buffer has 3002 bytes and the call is told 3001, which
    // leaves room for the terminator.
    text.assign(static_cast<std::size_t>(length) + 2, '\0');
    length = GetLibRecord(context.results_path, context.ini_file, component, hit, text.data(),
                          length + 1);
  }
  if (length <= 0) return {};
  // Cuts the zero padding off, so the tag searches see only the text.
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

}  // namespace

void build_component_entry(int component, LibrarySlot& slot, std::unique_ptr<MzSpectrum>& holder,
                           const PlotView& view, ComponentRecordEntry& entry) {
  // A view without a context of its own works on the engine's.
  const AnalysisContext& context = view.context != nullptr ? *view.context : engine_context();
  const std::string text = hit_record_text(context, component, view.result.hit);
  // Without a hit text the holder is left as it is, and any spectrum already in it stays.
  if (!text.empty() && alloc_spectrum(holder, kAllocNew) != nullptr) {
    const int keep_uncertain = view.display != nullptr ? view.display->use_uncertain_peaks : 0;
    GetSpecFromString(text.c_str(), holder.get(), keep_uncertain);
  }

  // Name and formula are set only from the hit, so without this they could remain from the
  // component before.
  entry.fields.clear();
  entry.hit_name_marked = 0;
  const std::string title = result_serial_prefix(context.results_path);
  const char* ri_label = view.label_texts[kLabelTextRi];
  // The length is bounded by the field, so a label that fills it without a terminating zero is not
  // read past its end.
  const std::string ri(ri_label, strnlen(ri_label, kLabelTextLength));
  const bool manual = view.display != nullptr && view.display->manual_mode != 0;
  const double time = manual ? view.manual_time : view.current_component_time;
  std::string label;
  if (manual) {
    const std::string_view results = context.results_path;
    const std::string name(results.substr(platform::file_name_start(results)));
    label = time > 0 ? platform::format_c("%.2f min Manual %s\n", time, name.c_str())
                     : platform::format_c("Manual %s\n", name.c_str());
  } else if (platform::strtod_c(ri.c_str(), nullptr) != 0) {
    // Reached only when the RI text parses to something other than zero; an empty, zero or
    // non-numeric text gets the label without RI.
    label = platform::format_c("RI=%s, %8.4f min %s\n", ri.c_str(), time, title.c_str());
  } else {
    label = platform::format_c("%8.4f min %s\n", time, title.c_str());
  }
  entry.fields.comment = label.substr(0, kComponentLabelLimit);
  // Raised before use, so that each entry gets a new serial: a counter at 1005 gives an ID ending
  // in -N1006. It stays raised even when the hit's CAS number replaces the ID below.
  ++slot.entry_counter;
  entry.fields.cas = platform::format_c("%s-N%-d", title.c_str(), slot.entry_counter);
  entry.fields.rt = platform::format_c("%7.3f", time);
  if (!manual) entry.fields.ri = ri;

  std::string value;
  // The hit's values come last because they take precedence over the generated ID; a tag that is
  // not found leaves its field as set above.
  if (get_tagged_field(text, value, "|CA", kRecordFieldLimit)) entry.fields.cas = value;
  if (get_tagged_field(text, value, "|FO", kRecordFieldLimit)) entry.fields.formula = value;
  // "|NA" is the beginning of "|NA>", so the longer tag is tried first; in the other order the
  // mark could be missed.
  if (get_tagged_field(text, value, "|NA>", kRecordFieldLimit)) {
    entry.fields.name = value;
    entry.hit_name_marked = 1;
  } else if (get_tagged_field(text, value, "|NA", kRecordFieldLimit)) {
    entry.fields.name = value;
  }
}
