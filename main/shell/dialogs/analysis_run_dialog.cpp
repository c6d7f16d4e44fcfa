// The run dialog "Analyze GC/MS Data" and the warning "Calibration".
#include "main/shell/dialogs/analysis_run_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/engine/context/error_messages.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/ini_access.h"
#include "main/engine/support/library_type.h"
#include "main/engine/support/string_table.h"
#include "main/libraries/cid/cid_record.h"
#include "main/shell/dialogs/column_order_editor.h"
#include "main/shell/files/cid_offer.h"
#include "main/shell/files/data_file_choice.h"
#include "main/shell/files/instrument_settings.h"
#include "main/shell/frame/command_event.h"
#include "main/shell/services/fitted_path_text.h"
#include "main/shell/services/help.h"
#include "main/shell/services/window_utilities.h"
#include "main/shell/settings/settings_binding.h"
#include "main/shell/settings/settings_choices.h"
#include "main/shell/settings/settings_dialog.h"
#include "main/shell/startup/startup.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/user_interface.h"

namespace {

// Lets the user choose the analysis type and input files, checks them, and closes with kRunAnswer
// or kCancelAnswer. The analysis type lives both in the INI key ANALMODE and in the shared engine
// context: handlers write the INI first, reread it into the context and then call refresh(), which
// redraws the dialog from both. The constructor remembers the starting type and data path so that
// reject() can put them back. run() accepts only when check_run_inputs gives 1, and an RI
// calibration must also be confirmed in a second dialog.
constexpr int kRunHelpContext = 1046;
constexpr int kPathFieldWidth = 320;  // pixels of the fields that show a path
// String numbers for the warning line; 0 is passed when there is nothing to warn about.
constexpr int kResultsReplaced = 74;  // "Previous analysis results will be replaced !"
constexpr int kCalibrationReplaced = 76;
// Upper case with "/" because names_agilent_data brings the path into that form before searching.
constexpr const char* kAgilentDataFile = ".D/DATA.MS";

// Results of check_run_inputs, also used as the numbers of the messages shown, so they must stay
// in step with the message texts.
constexpr int kNotReadableData = 110;
constexpr int kNotReadableLibrary = 111;
constexpr int kNotReadableCalibration = 112;
constexpr int kNotReadableStandards = 113;
constexpr int kNotReadableCalibrationLibrary = 114;
constexpr int kNotRewritableCalibration = 115;
constexpr int kUnsupportedType = 116;
constexpr int kNotReadableCid = 118;

// A reference to the engine's own context: what the dialog changes here takes effect at once,
// before Run is pressed, which is why reject() has to undo it.
AnalysisContext& master() {
  return engine_context();
}

const char* ini() {
  return master().ini_file;
}

// These types read the standards in extern_ri_path instead of a target library, so the library
// button, its field and the input checks all switch on this.
bool calibrates(int type) {
  return type == kAnalysisRiCalibration || type == kAnalysisPerformanceCheck;
}

// The data-file types whose data is a folder with the file inside.
bool folder_format(int data_file_type) {
  return data_file_type == 0 || data_file_type == 8 || data_file_type == 9 || data_file_type == 11;
}

// For type 0 and "/data/run.D/DATA.MS" this gives "/data/run.D"; for a type outside folder_format
// the path is shown as it is.
std::string shown_data(const AnalysisContext& context) {
  return folder_format(context.data_file_type) ? platform::parent_folder(context.data_path)
                                               : std::string(context.data_path);
}

std::string upper(std::string text) {
  // The unsigned char parameter matters: toupper is undefined for negative values, which a plain
  // char can have for letters beyond ASCII.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

bool same_path(const char* a, const char* b) {
  return upper(a) == upper(b);
}

// True when the path names the data file of an Agilent ".D" folder, with either separator.
bool names_agilent_data(const char* path) {
  std::string text = upper(path);
  // "C:\x\run.d\data.ms" is "C:/X/RUN.D/DATA.MS" after this step and so contains the pattern.
  std::replace(text.begin(), text.end(), '\\', '/');
  return text.find(kAgilentDataFile) != std::string::npos;
}

template <typename Control>
Control* add_control(QWidget* dialog, const char* text, int id) {
  auto* control = new Control(QString::fromLatin1(text), dialog);
  set_control_id(control, id);
  return control;
}

QLabel* add_path_field(QWidget* dialog, int id) {
  auto* field = add_control<QLabel>(dialog, "", id);
  field->setFixedWidth(kPathFieldWidth);
  field->setFrameShape(QFrame::StyledPanel);
  return field;
}

// The fitting works on a copy, so the caller's path stays whole whatever is done to the shown
// text.
void show_path(QWidget* dialog, int control, const std::string& path) {
  std::string text = path;
  FitPathToCtrl(dialog, control, text);
}

}  // namespace

QLabel* add_warning_line(QWidget* dialog) {
  auto* line = add_control<QLabel>(dialog, "", kRunWarningLine);
  QPalette colours = line->palette();
  colours.setColor(QPalette::Window, QColor(192, 192, 192));
  colours.setColor(QPalette::WindowText, QColor(192, 0, 0));
  line->setPalette(colours);
  // Without this a QLabel does not paint the Window colour set above.
  line->setAutoFillBackground(true);
  return line;
}

namespace {

// ANALMODE has to be written before this call, otherwise the old type returns to the context.
void reread_analysis_type() {
  read_int_setting(ini(), kMainSection, "ANALMODE", &master().analysis_type, kAnalysisSimple);
}

}  // namespace

// Returns 1 when the run can start, otherwise a message number. The checks up to the type limit
// return at once. The later ones overwrite result, so the last failure wins: a type needing both
// calibration data and internal standards, with neither readable, gives 113 and not 112.
int check_run_inputs(const AnalysisContext& context) {
  const int type = context.analysis_type;
  if (!platform::can_open_regular_file(context.data_path)) return kNotReadableData;
  if (!calibrates(type) && !platform::can_open_regular_file(context.lib_path))
    return kNotReadableLibrary;
  // An .MSP library needs no CID file; for other libraries a missing CID path and an unreadable
  // CID file give the same code, and offer_missing_cid_file tells them apart.
  if (!calibrates(type) && library_type_from_extension(context.lib_path) != kLibraryMsp) {
    std::string cid;
    if (!cid_path_for_library(context.lib_path, cid) || !platform::can_open_regular_file(cid))
      return kNotReadableCid;
  }
  if (type >= kAnalysisTypeCount) return kUnsupportedType;
  int result = 1;
  if ((type == kAnalysisRetentionIndex || type == kAnalysisRiAndInternalStandards) &&
      !platform::can_open_regular_file(context.calib_lib_path))
    result = kNotReadableCalibration;
  if ((type == kAnalysisInternalStandards || type == kAnalysisRiAndInternalStandards) &&
      !platform::can_open_regular_file(context.intern_ri_path))
    result = kNotReadableStandards;
  if (calibrates(type) && !platform::can_open_regular_file(context.extern_ri_path))
    result = kNotReadableCalibrationLibrary;
  // This type writes the calibration file. An existing file must therefore be writable, while a
  // missing one is fine as long as its folder exists.
  if (type == kAnalysisRiCalibration) {
    const std::string calibration = context.calib_lib_path;
    if ((platform::file_exists(calibration) && !is_writable_file(calibration)) ||
        !platform::folder_exists(platform::parent_folder(calibration)))
      result = kNotRewritableCalibration;
  }
  return result;
}

AnalysisRunDialog::AnalysisRunDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("STARTANALYZE"));
  setWindowTitle(QStringLiteral("Analyze GC/MS Data"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Type of Analysis:"), this), 0, 0);
  auto* types = new QComboBox(this);
  set_control_id(types, kRunAnalysisType);
  add_choice_names(this, kRunAnalysisType, kAnalysisTypeChoices);
  layout->addWidget(types, 0, 1);
  QPushButton* settings = add_control<QPushButton>(this, "&Settings ...", kRunSettings);
  layout->addWidget(settings, 0, 2);
  struct FileRow {
    int button;
    const char* text;
    int field;
  };
  const FileRow rows[] = {
      {kRunChooseData, "GC/MS &Data ...", kRunDataText},
      {kRunLibrary, "Target &Library ...", kRunLibraryText},
      {kRunStandards, "&Intern. Std. Lib ...", kRunStandardsText},
      {kRunCalibration, "RI C&alib. Data ...", kRunCalibrationText},
  };
  // Row 0 holds the type selection; row then counts on through the files, the warning line and the
  // buttons.
  int row = 1;
  for (const FileRow& file : rows) {
    QPushButton* button = add_control<QPushButton>(this, file.text, file.button);
    layout->addWidget(button, row, 0);
    layout->addWidget(add_path_field(this, file.field), row++, 1, 1, 2);
    // Copied because the handler runs after the loop variable and the rows array are gone.
    const int id = file.button;
    connect(button, &QPushButton::clicked, this, [this, id] {
      if (id == kRunChooseData) return choose_data();
      // Decided at the time of the click, so the library button opens the page that fits the type
      // then selected.
      const int code = id == kRunLibrary
                           ? (calibrates(master().analysis_type) ? kOpenCalibrationStandards
                                                                 : kOpenTargetLibrary)
                           : (id == kRunStandards ? kOpenInternalStandards : kOpenRiCalibration);
      open_settings(code);
    });
  }
  layout->addWidget(add_warning_line(this), row++, 0, 1, 3);
  QPushButton* run_button = add_control<QPushButton>(this, "&Run", kRunAnswer);
  QPushButton* cancel = add_control<QPushButton>(this, "Cancel", kCancelAnswer);
  QPushButton* help = add_control<QPushButton>(this, "&Help", kRunHelp);
  run_button->setDefault(true);
  layout->addWidget(run_button, row, 0);
  layout->addWidget(cancel, row, 1);
  layout->addWidget(help, row, 2);
  adjustSize();
  center_dialog(this);

  // The type to restore on Cancel. Writing it back puts the key in the INI even if only the
  // default was found, and refresh() selects the list entry from that key.
  read_int_setting(ini(), kMainSection, "ANALMODE", &start_type_, kAnalysisSimple);
  master().analysis_type = start_type_;
  write_int_setting(ini(), kMainSection, "ANALMODE", start_type_);
  refresh();
  // Kept for run(), which compares with it, and for reject(), which returns to it.
  set_context_path(master().previous_data_path, master().data_path);

  // Connected only after the list has been filled and selected, so building the dialog does not
  // count as a choice by the user.
  connect(types, &QComboBox::currentIndexChanged, this, [this] { type_chosen(); });
  connect(settings, &QPushButton::clicked, this, [this] { open_settings(kOpenLastSettingsPage); });
  connect(run_button, &QPushButton::clicked, this, [this] { run(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(help, &QPushButton::clicked, this,
          [this] { show_help(this, nullptr, kHelpTopic, kRunHelpContext); });
}

// Redraws everything that depends on the type or the paths; each handler that changes one of them
// ends here.
void AnalysisRunDialog::refresh() {
  const AnalysisContext& context = master();
  const int type = context.analysis_type;
  {
    QComboBox* types = find_control_as<QComboBox>(this, kRunAnalysisType);
    // Selecting an entry would otherwise emit currentIndexChanged, and type_chosen would write the
    // INI and call refresh() again from within itself.
    const QSignalBlocker quiet(types);
    select_choice_from_ini(this, kMainSection, "ANALMODE", kRunAnalysisType, kAnalysisTypeChoices,
                           0);
  }
  show_path(this, kRunDataText, shown_data(context));
  find_control_as<QPushButton>(this, kRunLibrary)
      ->setText(calibrates(type) ? QStringLiteral("Calib/Stds. &Lib. ...")
                                 : QStringLiteral("Target &Library ..."));
  show_path(this, kRunLibraryText, calibrates(type) ? context.extern_ri_path : context.lib_path);
  show_path(this, kRunStandardsText, context.intern_ri_path);
  show_path(this, kRunCalibrationText, context.calib_lib_path);

  const bool results_exist = platform::file_exists(context.results_path);
  int warning = 0;
  // Existing results trigger the warning for every type, but an RI calibration gets the text about
  // the calibration instead.
  if (results_exist)
    warning = type == kAnalysisRiCalibration ? kCalibrationReplaced : kResultsReplaced;
  show_string_resource(this, kRunWarningLine, warning);
  find_control_as<QPushButton>(this, kRunAnswer)->setText(QStringLiteral("&Run"));

  bool calibration = true;
  bool standards = true;
  // Turns off the files a type does not use. A type without a case of its own keeps both buttons
  // and fields enabled.
  switch (type) {
    case kAnalysisSimple:
    case kAnalysisRetentionTime:
      calibration = standards = false;
      break;
    case kAnalysisInternalStandards:
      calibration = false;
      break;
    case kAnalysisRetentionIndex:
    case kAnalysisRiCalibration:
    case kAnalysisPerformanceCheck:
      standards = false;
      break;
    default:
      break;
  }
  find_control(this, kRunCalibration)->setEnabled(calibration);
  find_control(this, kRunCalibrationText)->setEnabled(calibration);
  find_control(this, kRunStandards)->setEnabled(standards);
  find_control(this, kRunStandardsText)->setEnabled(standards);

  // Type 0 and a ".D/DATA.MS" path belong together. If only one of them holds, for example such a
  // path with type 8, the user is asked to choose the data again. The request is posted and comes
  // back through customEvent, so it does not open a dialog in the middle of this redraw.
  if (names_agilent_data(context.data_path) != (context.data_file_type == 0))
    post_command(this, kRunChooseData);
}

void AnalysisRunDialog::customEvent(QEvent* event) {
  // Other events, and commands with another id, go on to QDialog.
  if (event->type() == CommandEvent::type() &&
      static_cast<CommandEvent*>(event)->id() == kRunChooseData) {
    choose_data();
    return;
  }
  QDialog::customEvent(event);
}

void AnalysisRunDialog::type_chosen() {
  write_choice_to_ini(this, kMainSection, "ANALMODE", kRunAnalysisType, kAnalysisTypeChoices);
  reread_analysis_type();
  refresh();
}

void AnalysisRunDialog::choose_data() {
  AnalysisContext& context = master();
  // After a 0 the dialog is not redrawn, so the mismatch check in refresh() cannot ask for the
  // data again in an endless round.
  if (choose_data_file(this, nullptr, &context, 0, nullptr, &context.new_window_choice) != 0)
    refresh();
}

void AnalysisRunDialog::open_settings(int opening_code) {
  run_settings_dialog(this, opening_code);
  // Done whatever the settings dialog returns, as its pages can change the paths and the type
  // shown here.
  refresh();
}

void AnalysisRunDialog::run() {
  // Stored once more so that the INI, the context and the selected entry agree before the inputs
  // are checked.
  write_choice_to_ini(this, kMainSection, "ANALMODE", kRunAnalysisType, kAnalysisTypeChoices);
  reread_analysis_type();
  int result = check_run_inputs(master());
  if (result == kNotReadableCid) {
    if (!offer_missing_cid_file()) return;
    // The first check stopped at the CID file, so the calibration and standards files have not
    // been looked at yet.
    result = check_run_inputs(master());
  }
  if (result != 1) {
    show_error_message(this, kRunCaption, result);
    return;
  }
  // Cancel in the warning only returns to this dialog, which stays open with its choices.
  if (master().analysis_type == kAnalysisRiCalibration &&
      run_calibration_warning(this) == kCancelAnswer)
    return;
  // Choosing another file and then the first one again counts as no change; for a different path
  // the flag stays as it was.
  if (same_path(master().data_path, master().previous_data_path)) master().data_file_changed = 0;
  done(kRunAnswer);
}

// An .MSL target library is offered its missing CID file, as on the Libr. page; true when it has
// one now. Another library can have none, and the message says what to choose instead.
bool AnalysisRunDialog::offer_missing_cid_file() {
  const std::string library = master().lib_path;
  const std::string refusal = std::string(load_program_string(kNotReadableCid)) + "\r\n\r\n";
  std::string cid;
  // No CID path can be formed for this library, so building one is not offered and the user must
  // pick another library.
  if (!cid_path_for_library(library, cid)) {
    platform::user_interface().show_message(
        this, kRunCaption,
        refusal + library +
            "\r\nOnly an .MSL library has a CID file: choose an .MSL or .MSP target library "
            "(Settings, Libr. page).",
        platform::MessageIcon::Warning);
    return false;
  }
  if (platform::can_open_regular_file(cid)) return true;
  // A file that is there but cannot be read is not built again.
  if (platform::regular_file_exists(cid)) {
    show_error_message(this, kRunCaption, kNotReadableCid);
    return false;
  }
  // On true, run() repeats the whole check instead of relying on this answer.
  if (offer_cid_file(this, library, cid)) return true;
  platform::user_interface().show_message(
      this, kRunCaption,
      refusal + "Missing: " + cid +
          "\r\nTo build it from the library, answer Yes when Run or the Libr. page of the "
          "Settings asks.",
      platform::MessageIcon::Warning);
  return false;
}

// Also reached through Escape and the window's close button, so every way of leaving without Run
// restores the type and the data path.
void AnalysisRunDialog::reject() {
  write_int_setting(ini(), kMainSection, "ANALMODE", start_type_);
  reread_analysis_type();
  AnalysisContext& context = master();
  if (!same_path(context.data_path, context.previous_data_path)) {
    set_context_path(context.data_path, context.previous_data_path);
    // Must follow the restored path, since the instrument settings are to match that file again;
    // needed only if the path had changed.
    apply_data_file_instrument(&context);
  }
  context.data_file_changed = 0;
  // Closes with kCancelAnswer instead of the standard rejected code, so callers have one value to
  // compare with.
  done(kCancelAnswer);
}

// Blocks until the dialog closes; the result is kRunAnswer or kCancelAnswer.
int run_analysis_dialog(QWidget* owner) {
  AnalysisRunDialog dialog(owner);
  return dialog.exec();
}

// Shows the standards file to be read and the calibration file to be built from it. It changes
// neither the context nor the INI; the answer is all it gives back.
CalibrationWarningDialog::CalibrationWarningDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("CALIBWARN"));
  const AnalysisContext& context = master();
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Warning! System will use file"), this), 0, 0, 1, 2);
  // The control ids are those of the run dialog; they do not clash because the lookup starts from
  // the dialog passed in.
  layout->addWidget(add_path_field(this, kRunLibraryText), 1, 0, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("to build new calibration file"), this), 2, 0, 1, 2);
  layout->addWidget(add_path_field(this, kRunCalibrationText), 3, 0, 1, 2);
  layout->addWidget(add_warning_line(this), 4, 0, 1, 2);
  QPushButton* ok = add_control<QPushButton>(this, "OK", kRunAnswer);
  QPushButton* cancel = add_control<QPushButton>(this, "Cancel", kCancelAnswer);
  ok->setDefault(true);
  layout->addWidget(ok, 5, 0);
  layout->addWidget(cancel, 5, 1);
  adjustSize();
  center_dialog(this);
  set_fitted_window_title(this, "GC/MS Data: ", shown_data(context));
  show_path(this, kRunLibraryText, context.extern_ri_path);
  show_path(this, kRunCalibrationText, context.calib_lib_path);
  // The replacement warning appears only if a calibration file is already there.
  show_string_resource(this, kRunWarningLine,
                       platform::file_exists(context.calib_lib_path) ? kCalibrationReplaced : 0);
  connect(ok, &QPushButton::clicked, this, [this] { done(kRunAnswer); });
  connect(cancel, &QPushButton::clicked, this, [this] { done(kCancelAnswer); });
}

// Escape and the close button must also give kCancelAnswer, because run() goes on with the
// calibration for any other result.
void CalibrationWarningDialog::reject() {
  done(kCancelAnswer);
}

int run_calibration_warning(QWidget* owner) {
  CalibrationWarningDialog dialog(owner);
  return dialog.exec();
}
