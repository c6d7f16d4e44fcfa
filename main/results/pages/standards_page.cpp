// The Standards page.
#include "main/results/pages/standards_page.h"

#include <QListWidget>
#include <QRadioButton>
#include <fstream>
#include <optional>
#include <tuple>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/run/engine_state.h"
#include "main/engine/support/tagged_lines.h"
#include "main/results/pages/result_pages.h"
#include "main/results/pages/tabbed_list.h"
#include "main/results/reading/calibration_lines.h"
#include "main/shell/services/fitted_path_text.h"
#include "main/shell/startup/program_values.h"
#include "platform/c_locale.h"
#include "platform/files.h"

namespace {

constexpr int kListTabStops[] = {48, 96, 144};  // dialog units
constexpr int kInternalStandardsType = 2;       // the analysis type that shows "&IS" first

// The choice kept for the life of the program, shared by every Standards page.
int& chosen_button() {
  static int button = kExternalButton;
  return button;
}

// The result's second line, which names the calibration file and the internal standards.
bool read_library_line(std::istream& in, std::string& line) {
  std::string first;
  return read_page_line(in, first) && read_page_line(in, line);
}

// The button's caption: `label` alone, disabled, or with the file's name fitted, enabled; true
// when the file is named.
bool set_button(QWidget* page, int id, const char* label, const char* with_value,
                std::optional<std::string_view> value) {
  const bool named = value && !value->empty();
  auto* button = find_control_as<QRadioButton>(page, id);
  if (button == nullptr) return named;
  std::string caption =
      named ? platform::format_c(with_value, std::string(cut_field_value(*value)).c_str()) : label;
  button->setEnabled(named);
  FitPathToCtrl(page, id, caption);
  return named;
}

void select_button(QWidget* page, int id) {
  if (auto* button = find_control_as<QRadioButton>(page, id)) button->setChecked(true);
}

void set_header(QWidget* page, const char* text) {
  if (auto* header = find_control_as<QLabel>(page, kStandardsHeader))
    header->setText(QString::fromLatin1(text));
}

// Skips the lines up to and including the one that begins with `heading`.
void read_on_to(std::istream& in, std::string_view heading) {
  std::string line;
  while (read_page_line(in, line))
    if (line.starts_with(heading)) return;
}

void add_line(QListWidget* list, const std::string& text) {
  list->addItem(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

// The current result, or empty when there is none to list from.
std::string present_result() {
  std::string result = get_result_file_name();
  return platform::regular_file_exists(result) ? result : std::string();
}

}  // namespace

int list_calibration_standards(QWidget* page, QListWidget* list, const std::string& result_path) {
  std::ifstream in;
  platform::open_regular_file(result_path, in);
  std::string line;
  if (!in || !read_library_line(in, line)) return 0;
  if (!set_button(page, kInternalButton, "&IS", "&IS:  %s", tag_value(line, "IN")))
    select_button(page, kExternalButton);
  if (!set_button(page, kExternalButton, "RI &calib:", "RI &calib: %s", tag_value(line, "CA"))) {
    select_button(page, kInternalButton);
    return 0;
  }
  set_header(page, "RT\tRI\tNames");
  read_on_to(in, "CALIB:");
  list->clear();
  while (read_page_line(in, line) && !line.starts_with("INTSTD:") && !line.starts_with("QA/QC:")) {
    // Lines of fewer words (the blank line before the next heading) are no standards.
    if (const std::optional<std::string> listed = calibration_list_line(line))
      add_line(list, *listed);
  }
  return 1;
}

int list_internal_standards(QWidget* page, QListWidget* list, const std::string& result_path) {
  std::ifstream in;
  platform::open_regular_file(result_path, in);
  std::string line;
  if (!in || !read_library_line(in, line)) return 0;
  if (!set_button(page, kExternalButton, "RI &calib:", "RI &calib: %s", tag_value(line, "CA")))
    select_button(page, kInternalButton);
  if (!set_button(page, kInternalButton, "&IS:", "&IS: %s", tag_value(line, "IN"))) {
    select_button(page, kExternalButton);
    return 0;
  }
  set_header(page, "  RI\tNames");
  read_on_to(in, "INTSTD:");
  list->clear();
  while (read_page_line(in, line) && !line.starts_with("QA/QC:")) {
    // The blank line before the next heading is no standard.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    const std::string ri(tag_value(line, "RI").value_or(""));
    const std::string name(tag_value(line, "NA").value_or(""));
    add_line(list, platform::format_c("%8s\t %s", ri.c_str(), name.c_str()));
  }
  return 1;
}

StandardsPage::StandardsPage(QWidget* dialog) : ResultPage(dialog, kStandardsPageTemplate) {
  for (auto [id, text, x] :
       {std::tuple{kExternalButton, "External", 6}, std::tuple{kInternalButton, "&IS", 252}}) {
    auto* button = new QRadioButton(QString::fromLatin1(text), this);
    set_control_id(button, id);
    button->setGeometry(x, 4, 240, 18);
    connect(button, &QRadioButton::clicked, this, [this, id = id] { clicked(id); });
  }
  auto* header = new TabbedLabel(QString(), this);
  set_control_id(header, kStandardsHeader);
  header->setGeometry(8, 26, 484, 14);
  header->set_tab_stops(kListTabStops);
  list_ = new QListWidget(this);
  set_control_id(list_, kStandardsList);
  list_->setGeometry(6, 42, 486, 102);
  set_list_tab_stops(list_, kListTabStops);
  select_button(this, chosen_button());
  list_chosen();
}

void StandardsPage::list_chosen() {
  // A result without standards, or none, leaves nothing of the result listed before.
  list_->clear();
  set_header(this, "");
  const std::string result = present_result();
  if (result.empty()) return;
  if (chosen_button() == kExternalButton) {
    if (list_calibration_standards(this, list_, result) == 0) {
      list_internal_standards(this, list_, result);
      chosen_button() = kInternalButton;
    }
  } else if (list_internal_standards(this, list_, result) == 0) {
    list_calibration_standards(this, list_, result);
    chosen_button() = kExternalButton;
  }
}

void StandardsPage::clicked(int button) {
  chosen_button() = button;
  const std::string result = present_result();
  if (result.empty()) return;
  if (button == kExternalButton)
    list_calibration_standards(this, list_, result);
  else
    list_internal_standards(this, list_, result);
}

void StandardsPage::refresh(int /*parameter*/) {
  chosen_button() = engine_context().analysis_type == kInternalStandardsType
                        ? kInternalButton
                        : kExternalButton;
  select_button(this, chosen_button());
  list_chosen();
}
