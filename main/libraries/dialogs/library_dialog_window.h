// What the two modeless library dialogs (the Library window and Library Transfer) share as
// windows: the view they serve, their widgets, the spectrum popup that follows their moves and
// their showing, and the commands and the list-painting switch they receive as events.
#pragma once

#include <QDialog>
#include <QEvent>
#include <QRect>
#include <functional>
#include <initializer_list>
#include <string>

#include "main/libraries/dialogs/library_dialog.h"

struct AnalysisContext;

// The analysis window commands that open the two dialogs.
constexpr int kCommandLibraryTransfer = 162;
constexpr int kCommandBuildOneLibrary = 192;

constexpr int kLibraryHelpButton = 1131;
// Esc, the floating menu's "&Exit" and the "E&xit" button close a library dialog.
bool is_exit_command(int id);

// The private message that switches the painting of a library dialog's record lists.
constexpr auto kEventListPainting = static_cast<QEvent::Type>(3028);

class ListPaintingEvent : public QEvent {
 public:
  explicit ListPaintingEvent(int suppress) : QEvent(kEventListPainting), suppress_(suppress) {}
  int suppress() const { return suppress_; }

 private:
  int suppress_;
};

// Sends the dialog the switch: `suppress` other than 0 stops the painting of its record lists, 0
// allows it and repaints them. Nothing without a dialog.
void send_list_painting(QWidget* dialog, int suppress);

// Closes the view's library dialog: its spectrum popup goes, every view forgets the dialog and
// its slots are freed. Nothing when the view has none.
void close_library_dialog(PlotView& view);

class LibraryDialogWindow;
// The library dialog that is open, or null: one of the two at most.
LibraryDialogWindow* shown_library_dialog();

class LibraryDialogWindow : public QDialog {
 public:
  // Registers itself as the view's library dialog of `kind` (PlotView::library_dialog_kind).
  LibraryDialogWindow(QWidget* owner, PlotView& view, int kind);
  ~LibraryDialogWindow() override;
  LibraryDialogWidgets& widgets() { return widgets_; }
  PlotView& view() { return *view_; }
  // From now on the dialog serves `view`, which shares its slots (a data set became active).
  void point_at(PlotView& view) { view_ = &view; }
  // Reloads every list of the dialog whose slot shows the file (path without regard to case).
  void reload_file(const std::string& path);
  // A command of the dialog (its buttons, the floating menu, the Files dialog).
  virtual void command(int id) = 0;
  // Shows the new dialog, deleted when it closes, with the current component as the Add
  // candidate, and shares it with all views.
  void open_for(PlotView& view);

 protected:
  bool event(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void reject() override;
  // Writes both slots' paths to the INI file, gives the main window the focus and closes the
  // dialog, then brings the data window's menu up to date and repaints it.
  void close_and_refresh();
  // Runs an analysis window command on the view's data window.
  void run_window_command(int id);
  // The view's working context, or the program's without one.
  AnalysisContext& context();
  // The slot's list sorted anew, its current record selected again.
  void sort_list(int slot_number, int order);
  // The record area as spectrum, text or nothing, in the combo too.
  void view_as(int mode);
  // Edit, Delete and Add-> on the target: the buttons are set by the selection afterwards. Add
  // answers add_component_to_library's result.
  void edit_target();
  void delete_from_target();
  int add_to_target();
  // "Select Target Library" or "Select Source Library" into the slot; a new target selects its
  // first record.
  void load_into(int slot_number);
  // "Save Library As" for the target, which shows the copy and selects its first record (also
  // after a cancel when `select_when_cancelled`).
  void save_target_as(bool select_when_cancelled);

  // Push buttons, in the order given, each reporting its id as the dialog's command.
  struct CommandButton {
    int id;
    const char* text;
    QRect where;
  };
  void add_command_buttons(std::initializer_list<CommandButton> buttons);
  // The slot's record list, in which several records can be selected.
  void add_record_list(int slot_number, QRect where);
  // Fills the slot's record list sorted by name; `current_changed` and `selection_changed` follow
  // its current record and its selection.
  void load_record_list(int slot_number, std::function<void()> current_changed,
                        std::function<void()> selection_changed);
  // The record's field list and spectrum area, and the record text over both, hidden.
  void add_record_area(QRect info, QRect spectrum);
  // The target's record area starts hidden, or as spectrum while the popup is kept showing.
  void start_view_mode();

  PlotView* view_;
  LibraryDialogWidgets widgets_;

 private:
  void* handle_ = nullptr;
};
