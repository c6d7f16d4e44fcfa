// The report column chooser.
#include "jobs/dialogs/fields_option_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <string>

#include "jobs/dialogs/dialog_template.h"
#include "jobs/dialogs/job_application.h"
#include "jobs/dialogs/query_list_box.h"
#include "jobs/dialogs/window_placement.h"
#include "jobs/services/job_strings.h"
#include "platform/c_locale.h"
#include "platform/profile.h"

namespace {

// Lets the user order the report fields and choose which are shown, and keeps the result in the
// profile. LoadOptions fills m_columns with slots, each combining a field number and a state, and
// the constructor turns them into list entries that carry the slot as their datum. From then on
// the list is the working copy, which MoveSelected reorders while OnSelectionChange keeps the
// arrows and help text in step. accept stores the list through SaveOptions, then
// CollectShownFields reuses the front of m_columns for plain field numbers.
std::string option_key(int slot) {
  return platform::format_c("Option%d", slot);
}

// Fields below kFirstMatchField get the component prefix, the others the match prefix. The number
// indexes the name table unchecked, so callers must test it against kReportFieldCount first.
std::string field_label(int field) {
  return std::string(field < brenix::kFirstMatchField ? "Component: " : "Match: ") +
         std::string(brenix::ReportFieldNames[field]);
}

QToolButton* add_arrow_button(QDialog& dialog, int id, Qt::ArrowType arrow, int y) {
  auto* button = new QToolButton(&dialog);
  button->setArrowType(arrow);
  place_control(button, id, 160, y, 14, 14);
  return button;
}

}  // namespace

CFieldsOption::CFieldsOption(QWidget* parent) : QDialog(parent) {
  setObjectName("CFieldsOption");
  apply_template(*this, "Select fields for output", 250, 170);
  m_lbFields = new CQueryListBox(this);
  place_control(m_lbFields, kFieldsList, 7, 7, 148, 110);
  auto* up = add_arrow_button(*this, kFieldUpButton, Qt::UpArrow, 40);
  auto* down = add_arrow_button(*this, kFieldDownButton, Qt::DownArrow, 58);
  m_btnUp = up;
  m_btnDown = down;
  // The arrow button has no text to hold a mnemonic, so the label carries it and passes the
  // shortcut to its buddy.
  add_static_text(*this, -1, "Move &Up", QRect(177, 43, 45, 10))->setBuddy(up);
  add_static_text(*this, -1, "Move &Down", QRect(177, 61, 45, 10))->setBuddy(down);
  m_editHelp = new QPlainTextEdit(this);
  m_editHelp->setReadOnly(true);
  place_control(m_editHelp, kFieldHelpText, 7, 122, 236, 40);
  auto* file_name =
      add_check_box(*this, kFileNameLineBox, "Include name of file in output", 160, 82, 85);
  auto* header = add_check_box(*this, kHeaderLineBox, "Include header line in output", 160, 94, 85);
  file_name->hide();
  header->hide();
  auto* save = add_push_button(*this, 1, "Save", QRect(193, 7, 50, 14), true);
  auto* cancel = add_push_button(*this, 2, "Cancel", QRect(193, 24, 50, 14));

  m_bFileNameLine = 1;
  m_bHeaderLine = 1;
  file_name->setChecked(true);
  header->setChecked(true);
  LoadOptions();
  for (std::uint32_t slot : m_columns) {
    const int field = brenix::slot_field(slot);
    if (field < brenix::kReportFieldCount) m_lbFields->AddItem(field_label(field), slot);
  }
  // The selection signal is not connected yet, so the call below sets the arrows and help text for
  // the first row.
  m_lbFields->setCurrentRow(0);
  OnSelectionChange();

  connect(save, &QPushButton::clicked, this, &CFieldsOption::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(up, &QToolButton::clicked, this, [this] { MoveSelected(-1); });
  connect(down, &QToolButton::clicked, this, [this] { MoveSelected(1); });
  connect(m_lbFields, &QListWidget::currentRowChanged, this, &CFieldsOption::OnSelectionChange);
}

void CFieldsOption::LoadOptions() {
  const std::string profile = job_application().profile();
  bool seen[brenix::kReportFieldCount] = {};
  for (int k = 0; k < brenix::kReportFieldCount; ++k) {
    // The fallback for position k is field k, shown, so a profile without these keys gives the
    // fields in their numeric order.
    const int stored =
        platform::profile_read_int(profile, brenix::kApplicationSection, option_key(k),
                                   static_cast<int>(brenix::column_slot(k, brenix::kShownColumn)));
    std::uint32_t slot = static_cast<std::uint32_t>(stored);
    const std::uint32_t state = brenix::slot_state(slot);
    // An unknown state does not reject the entry: its field number is kept and the state becomes
    // shown.
    if (state != brenix::kShownColumn && state != brenix::kHiddenColumn)
      slot = brenix::column_slot(brenix::slot_field(slot), brenix::kShownColumn);
    const int field = brenix::slot_field(slot);
    // A choice counts only when it holds every field once.
    if (field >= brenix::kReportFieldCount || seen[field]) {
      // One bad entry discards the whole choice, including the slots already copied, so stored and
      // default orders never mix. If Option0 and Option1 both hold field 3, the second finds
      // seen[3] set and the defaults replace everything.
      m_columns = brenix::default_column_slots();
      break;
    }
    seen[field] = true;
    m_columns[k] = slot;
  }
  m_bFileNameLine = 1;
  m_bHeaderLine = 1;
}

void CFieldsOption::SaveOptions() const {
  const std::string profile = job_application().profile();
  // Writes from the list, not from m_columns, so moves made by the user are included. It counts on
  // the list holding kReportFieldCount entries, one for each field.
  for (int k = 0; k < brenix::kReportFieldCount; ++k) {
    const int datum = static_cast<int>(m_lbFields->item_datum(k));
    platform::profile_write_string(profile, brenix::kApplicationSection, option_key(k),
                                   platform::format_c("%d", datum));
  }
  platform::profile_write_string(profile, brenix::kApplicationSection, "OutputFileName",
                                 platform::format_c("%d", m_bFileNameLine));
  platform::profile_write_string(profile, brenix::kApplicationSection, "OutputHeader",
                                 platform::format_c("%d", m_bHeaderLine));
}

// Replaces slots with bare field numbers, so only the first `shown` places are meaningful
// afterwards. Entries 4 shown, 2 hidden, 7 shown put 4 and 7 in places 0 and 1 and return 2.
int CFieldsOption::CollectShownFields() {
  int shown = 0;
  for (int k = 0; k < m_lbFields->count() && k < brenix::kReportFieldCount; ++k) {
    const std::uint32_t datum = m_lbFields->item_datum(k);
    if (brenix::slot_state(datum) == brenix::kShownColumn)
      m_columns[shown++] = static_cast<std::uint32_t>(brenix::slot_field(datum));
  }
  return shown;
}

void CFieldsOption::OnSelectionChange() {
  // The row is -1 when nothing is selected; both arrows are then disabled and the help text is
  // cleared.
  const int c = m_lbFields->currentRow();
  m_btnUp->setEnabled(c > 0);
  m_btnDown->setEnabled(c >= 0 && c < brenix::kReportFieldCount - 1);
  if (c < 0) {
    m_editHelp->clear();
    return;
  }
  const int field = brenix::slot_field(m_lbFields->item_datum(c));
  m_editHelp->setPlainText(field < brenix::kReportFieldCount
                               ? job_text(brenix::job_string(brenix::ColumnChooserHelpIds[field]))
                               : QString());
}

void CFieldsOption::MoveSelected(int step) {
  const int c = m_lbFields->currentRow();
  const int target = c + step;
  // A move past either end is ignored, as is one without a selection.
  if (c < 0 || target < 0 || target >= m_lbFields->count()) return;
  // takeItem hands the entry to this method and insertItem gives it back to the list. The target
  // needs no correction for the gap: moving row 2 down, old row 3 slides to 2 and the entry lands
  // after it at 3.
  QListWidgetItem* entry = m_lbFields->takeItem(c);
  m_lbFields->insertItem(target, entry);
  // Taking the entry out shifted the selection, so it is set again; repeated clicks then keep
  // moving the same field.
  m_lbFields->setCurrentRow(target);
}

void CFieldsOption::accept() {
  SaveOptions();
  m_nShown = CollectShownFields();
  // With no field shown the choice is stored all the same, and the chooser stays open.
  if (m_nShown > 0) QDialog::accept();
}

void choose_report_columns() {
  CFieldsOption dialog;
  center_dialog(&dialog);
  dialog.exec();
}
