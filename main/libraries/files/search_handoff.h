// The hand-off of a data window's spectrum to the outside search program: the spectrum as a
// small record text, the search list that collects several, and the auto-import file that names
// what the program imports.
#pragma once

#include <cstdint>
#include <string>

struct PlotView;

// Results of write_search_spectrum.
constexpr int kHandOffDone = 0;
constexpr int kHandOffNoPeaks = -1;     // no peak to write, or the spectrum file not written
constexpr int kHandOffBadCommand = -2;  // VORNMSPATH names no folder or is too long
constexpr int kHandOffNameFileFailed = -5;
constexpr int kHandOffProgramMissing = -7;  // the executable or the auto-import file is missing

// The files beside the search list.
constexpr const char* kSpectrumFileName = "SPECTRUM.TMP";
constexpr const char* kTestImportName = "TEST.MSD";
constexpr const char* kSearchExecutable = "VORNMS$.EXE";
constexpr const char* kDefaultSearchCommand = "D:\\SEARCH\\VORNMS\\VORNMS$.EXE  /INSTRUMENT";

// What the search program's keys of section "VORNMS" give.
struct SearchProgramFiles {
  std::string command;      // VORNMSPATH as stored
  std::string import_file;  // the auto-import file
  std::string executable;   // the program that imports it
};
// Reads AUTOIMP, VORNMSPATH (written back) and AUTOIMPPATH: kHandOffDone, or kHandOffBadCommand.
int search_program_files(const char* ini_file, SearchProgramFiles& files);

// The record text of what the view hands over: the picked scan while the display shows it outside
// manual mode ("NAME: Scan n (t min) in <data path>"), else the current component's spectrum.
// The name line, "COMMENT: |RI:...|" for a component with an RI text, the job library's
// retention-index context, "Num Peaks:  n " and the peaks scaled so that the largest is 999, five
// "(%3d %4.0f) " pairs a line; LF line ends. Empty when the spectrum has no peak.
std::string search_record_text(PlotView& view, int component, const std::string& ri_text);

// Append 0 hands the spectrum of search_record_text for the component record_component gives (or
// the search list, when it holds records) over: SPECTRUM.TMP, then the file the auto-import file
// names gets "<folder>/SPECTRUM.TMP APPEND" and the two halves of `window_handle`. Append 1 adds
// the record to the search list. The name in the auto-import file counts only for a full path in
// its own folder or the work folder that is no link; otherwise TEST.MSD there is named. Files are
// written whole, never through a link.
int write_search_spectrum(int mode, int append, PlotView& view, const std::string& ri_text,
                          std::uint64_t window_handle);
