// The classifier settings of a view set in the INI file of its analysis context (section
// ROSKVIN_SETTING): the saved class selection, the class-score threshold and the minimum S/N of
// the comparison.
#pragma once

struct ViewDataHeader;

// Operations of classifier_settings.
constexpr int kReadSavedSelection = 0;
constexpr int kWriteSavedSelection = 1;
constexpr int kReadPostAnalysis = 2;
constexpr int kWritePostAnalysis = 3;

// 0: ROSKVIN_SELECTION into the table's saved selection, its zeros dropped, and count; 1: the first
// `count` of `values` (then zeros, 20 numbers) written as ROSKVIN_SELECTION; 2: POSTANAL_MINSN and
// ROSKVIN_THRESHOLD into the table; 3: both written from the table. Returns 0, or -1 without a
// view, its table or its context, or when the INI file cannot be written.
int classifier_settings(ViewDataHeader* view, int operation, int count, const int* values);
