// The QA/QC page.
#include "main/results/pages/qaqc_page.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <fstream>
#include <tuple>

#include "jobs/dialogs/control_ids.h"
#include "jobs/services/performance_report.h"
#include "main/results/pages/result_pages.h"
#include "main/shell/settings/settings_page.h"
#include "main/shell/startup/program_values.h"
#include "platform/files.h"

namespace {

// Shows either the findings of the current result or the performance report, in two sets of
// controls that occupy the same area of the page. The radio buttons store the choice in a value
// shared by all pages of this kind and then switch visibility. Both views are filled on
// construction or refresh regardless of the choice, so switching reads no file.
constexpr int kReportPathCapacity = 260;
constexpr int kCourierWeight = 100;

// The choice kept for the life of the program, shared by every QA/QC page.
int& chosen_button() {
  // Returned by reference, so the click handler writes the choice through it and a page built
  // later starts with that choice.
  static int button = kQaqcResultsButton;
  return button;
}

QString latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int show_qaqc_text(QWidget* /*page*/, QPlainTextEdit* edit, const std::string& result_path) {
  std::ifstream in;
  platform::open_regular_file(result_path, in);
  if (!in || edit == nullptr) return 0;
  std::string line;
  // The loop only moves the stream past the heading. Without such a line it runs to the end, the
  // next loop adds nothing, and the edit is set to an empty text with the answer 1.
  while (read_page_line(in, line) && !line.starts_with("QA/QC:")) {
  }
  std::string text;
  // The separator goes before every line but the first, so "A" and "B" become "A\r\nB" with no
  // line end left over.
  for (bool first = true; read_page_line(in, line) && !line.empty(); first = false)
    text += (first ? "" : "\r\n") + line;
  edit->setPlainText(page_text(text));
  return 1;
}

void fill_performance_list(QWidget* page) {
  auto* list = find_control_as<QListWidget>(page, kPerformanceList);
  if (list == nullptr) return;
  const std::string log = get_program_folder() + "/" + kPerformanceLogName;
  // Zeroed so that the test below finds an empty path if the builder writes none.
  char report[kReportPathCapacity] = {};
  BuildPerformanceDataBase(log.c_str(), report);
  // Cleared before the report is opened, so a missing report leaves an empty list and not the old
  // lines.
  list->clear();
  std::ifstream in;
  platform::open_regular_file(report, in);
  if (report[0] == '\0' || !in) return;
  std::string line;
  int lines = 0;
  while (read_page_line(in, line)) {
    if (line.size() > kPerformanceLineLimit) line.resize(kPerformanceLineLimit);
    // Only the last "@" of the shortened line becomes a blank; earlier ones stay in the text.
    const std::size_t at = line.rfind('@');
    if (at != std::string::npos) line[at] = ' ';
    list->addItem(latin1(line));
    ++lines;
  }
  // Reached with no lines only when the report opened but was empty; three blank rows then push
  // the message down.
  if (lines > 0) return;
  for (int i = 0; i < 3; ++i) list->addItem(QStringLiteral(" "));
  list->addItem(latin1(kNoLoggedCompounds));
}

QFont make_courier_font(QWidget* page, QWidget* control) {
  QFont font = page->font();
  font.setFamily(QStringLiteral("Courier"));
  font.setWeight(static_cast<QFont::Weight>(kCourierWeight));
  if (control != nullptr) control->setFont(font);
  return font;
}

QaqcPage::QaqcPage(QWidget* dialog) : ResultPage(dialog, kQaqcPageTemplate) {
  for (auto [id, text, x] : {std::tuple{kQaqcResultsButton, "&Results", 6},
                             std::tuple{kQaqcPerformanceButton, "&Performance", 120}}) {
    auto* button = new QRadioButton(QString::fromLatin1(text), this);
    set_control_id(button, id);
    button->setGeometry(x, 4, 110, 18);
    connect(button, &QRadioButton::clicked, this, [this, id = id] {
      chosen_button() = id;
      show_chosen();
    });
  }
  text_ = new QPlainTextEdit(this);
  set_control_id(text_, kQaqcText);
  text_->setReadOnly(true);
  text_->setGeometry(6, 24, 486, 120);
  constexpr const char* kHeaders[] = {"RI",    "File",   "Date",  "RT",
                                      "Match", "Tailng", "Width", "Height"};
  constexpr int kHeaderX[] = {6, 56, 150, 246, 296, 346, 396, 446};
  for (std::size_t i = 0; i < std::size(kHeaders); ++i)
    add_label(this, kHeaders[i], {kHeaderX[i], 24, 48, 14}, kPerformanceHeaders[i]);
  list_ = new QListWidget(this);
  set_control_id(list_, kPerformanceList);
  list_->setGeometry(6, 40, 486, 104);
  make_courier_font(this, list_);
  // Setting the check mark does not emit clicked, so the handler does not run and show_chosen is
  // called explicitly below.
  if (auto* button = find_control_as<QRadioButton>(this, chosen_button())) button->setChecked(true);
  fill_performance_list(this);
  show_chosen();
}

void QaqcPage::show_chosen() {
  const bool performance = chosen_button() == kQaqcPerformanceButton;
  text_->setVisible(!performance);
  list_->setVisible(performance);
  for (int id : kPerformanceHeaders)
    if (QWidget* header = find_control(this, id)) header->setVisible(performance);
}

void QaqcPage::refresh(int /*parameter*/) {
  // A result that cannot be read shows no findings, not those of the result before.
  if (show_qaqc_text(this, text_, get_result_file_name()) == 0) text_->clear();
  fill_performance_list(this);
}
