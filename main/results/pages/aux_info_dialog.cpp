// The Auxiliary Information dialog.
#include "main/results/pages/aux_info_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <fstream>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/results/pages/result_pages.h"
#include "main/results/pages/tabbed_list.h"
#include "main/shell/services/help.h"
#include "main/shell/services/tab_host.h"
#include "main/shell/services/window_utilities.h"
#include "main/shell/startup/program_values.h"
#include "platform/files.h"
#include "platform/user_interface.h"

namespace {

// Builds a five-page tab dialog over the current result and keeps the main frame disabled while it
// is up. run_aux_info_dialog first checks the result's opening line, then the constructor
// registers and adds the pages, fills them and disables the frame. Closing goes through done or
// the destructor, which share finish; its active_ flag makes the teardown happen once. The
// file-wide shown_flag follows the same span, so other code can ask whether the dialog is up.
constexpr int kWidthUnits = 340;  // the dialog's size in dialog units
constexpr int kHeightUnits = 138;
constexpr int kPageCount = 5;
constexpr int kNoPageHelpContext = 1274;
constexpr const char* kWarningCaption = "KELVO";
constexpr const char* kCorruptResult =
    "No Auxiliary Information is available.\r\nResult file is empty or corrupted.";
constexpr const char* kOutsideSearchResult =
    "No Auxiliary Information is available.\r\nVORN MS Analysis was conducted.";
constexpr const char* kOutsideSearchLibrary = "|FLVORNMS32.DLL";

// The help contexts of the results dialog's pages: Library, Spectra, Settings, Standards,
// QA/QC, S/N and Options.
constexpr int kPageHelpContexts[] = {1276, 1278, 1280, 1283, 1286, 1302, 1311};

struct PageOf {
  const char* template_name;
  const char* label;
};
// The order here is the tab order, and the page constants below are positions in this table, so a
// page moved here needs its constant changed too.
constexpr PageOf kPages[kPageCount] = {
    {kLibraryPageTemplate, "Library"},     {kSettingsPageTemplate, "Settings"},
    {kStandardsPageTemplate, "Standards"}, {kQaqcPageTemplate, "QA/QC"},
    {kStatisticsPageTemplate, "S/N"},
};
constexpr int kLibraryPage = 0;
constexpr int kSettingsPage = 1;
constexpr int kQaqcPage = 3;
constexpr int kStatisticsPage = 4;

bool shown_flag = false;

void warn(const char* text) {
  platform::user_interface().show_message(nullptr, kWarningCaption, text,
                                          platform::MessageIcon::Warning);
}

}  // namespace

int check_aux_info_available(const std::string& result_path) {
  std::ifstream in;
  // A result that cannot be opened passes without a warning, and the dialog then opens on it.
  if (!platform::open_regular_file(result_path, in)) return 1;
  std::string line;
  // rfind from position 0 is a prefix test. An empty file fails in getline and gets the same
  // warning as a wrong first line.
  if (!std::getline(in, line) || line.rfind("STATE:", 0) != 0) {
    warn(kCorruptResult);
    return 0;
  }
  if (line.find(kOutsideSearchLibrary) != std::string::npos) {
    warn(kOutsideSearchResult);
    return 0;
  }
  return 1;
}

int aux_info_help_context(int position) {
  if (position < 0 || position >= kPageCount) return kNoPageHelpContext;
  // Positions after the first skip the Spectra entry: position 1 (Settings) reads index 2, 1280,
  // and position 4 (S/N) reads index 5, 1302.
  return kPageHelpContexts[position == 0 ? 0 : position + 1];
}

bool aux_info_dialog_shown() {
  return shown_flag;
}

// The dialog has no owner of its own: a dialog inside the frame would be disabled with it.
AuxInfoDialog::AuxInfoDialog(QWidget* owner, int library_entry)
    : frame_(owner != nullptr ? owner->window() : nullptr) {
  setObjectName(QStringLiteral("TABRESULT"));
  setWindowTitle(QStringLiteral("Auxiliary Information"));
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  set_control_id(tabs_, kAuxInfoTabs);
  layout->addWidget(tabs_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* done_button = new QPushButton(QStringLiteral("&Done"), this);
  set_control_id(done_button, kAuxInfoDone);
  done_button->setDefault(true);
  auto* help = new QPushButton(QStringLiteral("&Help"), this);
  set_control_id(help, kAuxInfoHelp);
  buttons->addWidget(done_button);
  buttons->addWidget(help);
  layout->addLayout(buttons);
  connect(done_button, &QPushButton::clicked, this, &QDialog::accept);
  connect(help, &QPushButton::clicked, this, [this] { show_page_help(); });
  // Dialog units are a quarter of the base width and an eighth of the font height: with a base
  // width of 8 and a height of 16 this gives 680 by 276 pixels. Multiplying first keeps the
  // division from dropping the fraction early.
  resize(kWidthUnits * dialog_base_width(this) / 4, kHeightUnits * fontMetrics().height() / 8);

  // The pages are registered before the loop below asks for them by template name.
  register_result_pages();
  create_tab_host(this, kAuxInfoTabs, kPageCount);
  for (const PageOf& page : kPages)
    add_tab_page(this, tabs_, page.template_name, -1, QString::fromLatin1(page.label));
  select_tab_page(tabs_, 0);
  QWidget* library = get_tab_page(tabs_, kLibraryPage);
  if (library != nullptr) fill_library_page(library);
  fill_condition_pages(get_result_file_name(), get_tab_page(tabs_, kSettingsPage),
                       get_tab_page(tabs_, kStatisticsPage));
  // The entry is selected after the page has been filled, since the list has no rows to select
  // before that.
  if (library != nullptr) show_library_page_record(library, library_entry);
  if (frame_ != nullptr) frame_->setEnabled(false);
  shown_flag = true;
  // From here on finish has something to undo: the pages, the flag and the disabled frame.
  active_ = true;
  center_window_on_screen(this);
  if (QWidget* qaqc = get_tab_page(tabs_, kQaqcPage)) refresh_result_page(qaqc, 0);
}

AuxInfoDialog::~AuxInfoDialog() {
  // Covers a dialog destroyed without having been closed; after done this call returns at once.
  finish();
}

void AuxInfoDialog::done(int answer) {
  // QDialog's accept and reject both end in done, so Done and a plain close pass here. The frame
  // is enabled before the dialog hides, so that it can take the activation back.
  finish();
  QDialog::done(answer);
}

// The flag is cleared, the pages go and the frame takes input again.
void AuxInfoDialog::finish() {
  if (!active_) return;
  active_ = false;
  shown_flag = false;
  destroy_tab_host(tabs_);
  // frame_ is a QPointer, so it reads null if the frame was deleted while the dialog was up.
  if (frame_ != nullptr) frame_->setEnabled(true);
}

void AuxInfoDialog::show_page_help() {
  show_help(this, nullptr, kHelpTopic, aux_info_help_context(get_current_tab_page_index(tabs_)));
}

int run_aux_info_dialog(QWidget* owner, int library_entry) {
  // Refusal is decided before the dialog is built, so the frame is never disabled for a result
  // that is turned down.
  if (check_aux_info_available(get_result_file_name()) == 0) return kAuxInfoRefused;
  AuxInfoDialog dialog(owner, library_entry);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}
