// The result tab pages that the results dialog and the Auxiliary Information dialog host: the
// forms registered under their template names, the refresh their host sends them, and what the
// hosts call on the Library and Settings pages.
#pragma once

#include <string>

class QWidget;

// Template names of the pages, as register_form knows them.
inline constexpr const char* kLibraryPageTemplate = "DAZIDOTARGET";
inline constexpr const char* kSpectraPageTemplate = "MSSPECTRA";
inline constexpr const char* kSettingsPageTemplate = "CONDITION";
inline constexpr const char* kStandardsPageTemplate = "STANDARDS";
inline constexpr const char* kQaqcPageTemplate = "QASLASHQC";
inline constexpr const char* kStatisticsPageTemplate = "STATISTIC";

// A dialog that hosts the pages beside its result lists. The Spectra page compares the host's
// compound and hit; a selection made on the Library page clears the host's list selections.
class ResultPagesHost {
 public:
  virtual ~ResultPagesHost() = default;
  virtual int selected_component() const = 0;  // -1: none
  virtual int selected_hit() const = 0;        // 0: the compound itself
  virtual void clear_list_selections() = 0;
};

// Registers the forms of the six pages; registering again changes nothing.
void register_result_pages();

// The refresh from the current result, sent to a page and handled before the call returns.
// `parameter` 1 makes the Spectra page reload even when its compound and hit are unchanged.
void refresh_result_page(QWidget* page, int parameter);
// The refresh of a Library page with a compound text (at most 260 characters are looked at): the
// list line that equals it is selected.
void select_library_compound(QWidget* page, const std::string& compound_text);

// The Library page: fills its list from the da-zido library the current result names.
void fill_library_page(QWidget* page);
// Selects `entry` (>= 0), clears the selection (-1) or keeps it (-2), and shows the record.
void show_library_page_record(QWidget* page, int entry);

// The Settings page and the S/N page (which may be null) filled from the result's lines; the
// answer of show_analysis_conditions.
int fill_condition_pages(const std::string& result_path, QWidget* settings, QWidget* statistics);
