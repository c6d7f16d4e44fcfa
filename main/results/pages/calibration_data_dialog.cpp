// The Calibration Data dialog.
#include "main/results/pages/calibration_data_dialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "jobs/dialogs/control_ids.h"
#include "main/results/pages/tabbed_list.h"
#include "main/results/reading/calibration_lines.h"
#include "main/shell/services/fitted_path_text.h"
#include "platform/files.h"

namespace {

// Shows one calibration file as a tabbed list under a matching header. The constructor creates the
// controls, sets their tab stops and settles the layout before it calls list_calibration_file,
// which finds the path and header controls by their numbers and fills the list. The file is read
// once, while the dialog is being built.
constexpr int kWidthUnits = 175;  // the dialog's size in dialog units
constexpr int kHeightUnits = 109;
constexpr const char* kHeaderText = "RT\tRI\tNames";

// The stops of the list and its header: one, two and two base widths, as dialog units.
std::array<int, 3> calibration_tab_stops(const QWidget* list) {
  const int base = dialog_base_width(list);
  return {base, 2 * base, 2 * base};
}

}  // namespace

int list_calibration_file(QWidget* dialog, QListWidget* list, const std::string& path) {
  std::string text;
  // An unreadable file returns before a control is touched, so the earlier contents stay.
  if (!platform::read_whole_file(path, text)) return 0;
  // The fitting works on a copy, so the caller's path stays whole.
  std::string shown = path;
  FitPathToCtrl(dialog, kCalibrationPath, shown);
  if (QWidget* header = find_control(dialog, kCalibrationHeader))
    header->setProperty("text", QString::fromLatin1(kHeaderText));
  list->clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text. For "a\nb" the second line starts
    // at 2 and ends at 3, and start then becomes 4, which ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string_view line = std::string_view(text).substr(start, end - start);
    if (line.starts_with("INTSTD:") || line.starts_with("QA/QC:")) break;
    // Lines that give no list text, such as those with too few words, are passed over without
    // ending the list.
    if (const std::optional<std::string> listed = calibration_list_line(line))
      list->addItem(QString::fromLatin1(*listed));
    start = end + 1;
  }
  return 1;
}

CalibrationDataDialog::CalibrationDataDialog(QWidget* owner, std::string path)
    : QDialog(owner), path_(std::move(path)) {
  setObjectName(QStringLiteral("CALSTD"));
  setWindowTitle(QStringLiteral("Calibration Data"));
  auto* layout = new QVBoxLayout(this);
  auto* file = new QLabel(this);
  set_control_id(file, kCalibrationPath);
  layout->addWidget(file);
  auto* header = new TabbedLabel(QString(), this);
  set_control_id(header, kCalibrationHeader);
  layout->addWidget(header);
  auto* list = new QListWidget(this);
  set_control_id(list, kCalibrationList);
  layout->addWidget(list, 1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  set_control_id(ok, 1);
  ok->setDefault(true);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  const int base = dialog_base_width(this);
  // With a base width of 8 and a font height of 16 the dialog becomes 350 by 218 pixels.
  resize(kWidthUnits * base / 4, kHeightUnits * fontMetrics().height() / 8);
  const std::array<int, 3> stops = calibration_tab_stops(list);
  set_list_tab_stops(list, stops);
  // The header gets the same stops as the list, and the list itself, to keep its captions over the
  // columns.
  header->set_tab_stops(stops, list);
  // The path is fitted to the label's width, which the layout settles only now.
  layout->activate();
  // The result is not used: with an unreadable file the dialog still opens, with an empty list.
  list_calibration_file(this, list, path_);
}

int run_calibration_data_dialog(QWidget* owner, const std::string& path) {
  CalibrationDataDialog dialog(owner, path);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}
