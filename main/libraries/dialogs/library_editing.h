// The editing commands of the library dialogs over their shared widgets: Add-> with its
// questions, Edit with its choice and editors, Delete, and the Add candidate.
#pragma once

#include <string>

#include "main/libraries/dialogs/library_dialog.h"
#include "main/libraries/dialogs/library_windows.h"
#include "main/libraries/records/record_add.h"

class QWidget;

// The add's questions as the Qt dialogs ask them, over `owner`.
AddSpectrumDialogs add_spectrum_questions(QWidget* owner);

// Add->: the view's component goes to the target library; the new record becomes current,
// selected and shown with the counter "#n of n". 0, or -1 when nothing was added.
int add_component_to_library(LibraryDialogWidgets& widgets, PlotView& view);

// Delete on the target list: the result of delete_selected_records (1 while the list is busy).
int delete_library_records(LibraryDialogWidgets& widgets, PlotView& view);

// Transfer-> of the Library Transfer dialog: the source list's selected records appended to the
// target in file order (refused with a message when both are one library), the target list
// refilled and its counter cleared, the source list focused. The transfer's result: 0, or
// kTransferSourceUnreadable / kTransferTargetRefused after a message.
int transfer_library_records(LibraryDialogWidgets& widgets, PlotView& view);

// "Create &New Library..." (command 1283 only) of both library dialogs: the target becomes a new,
// empty library chosen in "Create New Library", with the main window and the command buttons
// disabled meanwhile; the buttons are then set by the selection.
void create_new_library_command(LibraryDialogWidgets& widgets, int command, PlotView& view);
// The buttons by the selection: the Library Transfer variant for a dialog with a source list.
void update_library_buttons(LibraryDialogWidgets& widgets, PlotView& view);

// Edit of the target's current record: ADDINGCHOICE for an .MSL library (else the Spectrum
// Editor), the editor chosen, and after a new chemical ID the offer of the compound editor; the
// list is refilled and the record selected again after a save. 0, or -1 when cancelled.
int edit_selected_record(LibraryDialogWidgets& widgets, PlotView& view);
// True while an Edit runs.
bool edit_running();

// Selects list position `position` of the slot and shows its record; nothing without an item.
void select_list_position(LibraryDialogWidgets& widgets, int slot_number, int position,
                          PlotView& view);

// The Add candidate of the library dialog: the Add button reads "&Add:" and the view's component
// label, the active slot's fields become the component's. Nothing without a dialog whose widgets
// are given or without an Add button.
void show_library_spectrum(LibraryDialogWidgets* widgets, PlotView& view);
