// Query spectra for the outside search: a component's or a record's peaks scaled so that the
// largest is 999.
#pragma once

#include "jobs/services/elu_spectrum.h"
#include "jobs/services/lib_record_peaks.h"
#include "outside/search/vornms32.h"

namespace brenix {

// Places the component's peaks without a note letter (all with `include_flagged`) in order into
// `query`; when the largest placed abundance is not 0, each becomes int(a x 999 / largest + 0.1).
// The number placed.
int ScaleEluSpectrumTo999(const EluSpectrum& spectrum, VornSpectrum* query, bool include_flagged);

// Of the first 800 peaks of `peaks`, places those without a note letter (all with
// `include_flagged`) as int(999 x a / largest + 0.1), the largest taken over all of them; none
// when no abundance is above 0. The number placed.
int ScaleSpectrumTo999(const PeakList& peaks, VornSpectrum* query, bool include_flagged);

}  // namespace brenix
