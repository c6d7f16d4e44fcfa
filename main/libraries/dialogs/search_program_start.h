// Starting the outside search program with the spectrum of a data window, asking for the
// program's folder when it cannot be found.
#pragma once

#include <cstdint>
#include <string>

class QWidget;
struct PlotView;

constexpr int kSearchProgramStarted = 33;  // start_search_program: the program runs
constexpr int kComponentRiField = 1112;    // the RI field of the component text panels
constexpr int kPanelInfoList = 1101;       // the panels' information list

// The component text panel of the view's data window, or null.
QWidget* panel_of(const PlotView& view);

// The RI text of a component text panel: its field 1112, or the text behind "RI = " of the line
// of list 1101 that holds it, up to the line's end and trimmed; empty without the panel.
std::string component_ri_text(QWidget* panel);

// Hands the spectrum over (write_search_spectrum) and starts the program VORNMSPATH names with
// its argument words, never through a shell: kSearchProgramStarted, or the answer of the message
// or question that ended it. Only an existing executable file is started; otherwise the user is
// asked to locate the program (PATHTOVORNMS), whose "&Start VORN MS" tries again.
int start_search_program(QWidget* owner, PlotView& view);

// Tells the user why a hand-off failed ("Unable to write spectrum. Error code %d", with the
// reason for -1 and -2); nothing for kHandOffDone. The message's answer, or 0.
int report_hand_off_failure(QWidget* owner, int code);

// The main window's handle as the search program is told it.
std::uint64_t main_window_handle(QWidget* owner);
