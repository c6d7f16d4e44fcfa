// The "Scan Sets" page: up to four m/z windows by time, each starting where the previous one
// ends.
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>

#include "jobs/dialogs/control_ids.h"
#include "main/engine/context/analysis_settings.h"
#include "main/shell/services/edit_filters.h"
#include "main/shell/settings/scan_sets.h"
#include "main/shell/settings/settings_page.h"
#include "main/shell/settings/settings_pages.h"
#include "main/shell/startup/startup.h"

namespace {

struct SetFields {
  int start, end, low, high;
};
constexpr SetFields kSets[kMaxScanSets] = {{1060, 1064, 1063, 1066},
                                           {1068, 1070, 1072, 1074},
                                           {1076, 1078, 1080, 1082},
                                           {1084, 1086, 1088, 1090}};
constexpr int kNumberOfSets = 1051;

// The number at the start of the text; false when there is none.
bool number_of(const QString& text, double* value) {
  const QByteArray bytes = text.toLatin1();
  char* end = nullptr;
  *value = std::strtod(bytes.constData(), &end);
  return end != bytes.constData();
}

QString formatted(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  return QString::fromLatin1(text);
}

class ScanSetsPage : public SettingsPage {
 public:
  explicit ScanSetsPage(QWidget* dialog) : SettingsPage(dialog) {
    setObjectName(QStringLiteral("SCANSET"));
    add_label(this, "Number of sets", {10, 10, 120, 20});
    add_edit(this, kNumberOfSets, {140, 10, 50, 20});
    const char* const headings[] = {"Start (min)", "End (min)", "Low m/z", "High m/z"};
    for (int column = 0; column < 4; ++column)
      add_label(this, headings[column], {70 + column * 85, 44, 80, 20});
    for (int set = 0; set < kMaxScanSets; ++set) {
      const int top = 70 + set * 28;
      const std::string name = "Set " + std::to_string(set + 1);
      add_label(this, name.c_str(), {10, top, 55, 20});
      const SetFields& f = kSets[set];
      int column = 0;
      for (int id : {f.start, f.end, f.low, f.high})
        add_edit(this, id, {70 + 85 * column++, top, 80, 20});
      field(f.start)->setReadOnly(true);
    }
    install_decimal_filter(field(kNumberOfSets));
    // The start fields are read-only: a filter there would only refuse the page's "start".
    for (const SetFields& f : kSets)
      for (int id : {f.end, f.low, f.high}) install_decimal_filter(field(id));
    for (int set = 0; set + 1 < kMaxScanSets; ++set)
      connect(field(kSets[set].end), &QLineEdit::textChanged, this,
              [this, set] { chain_next_start(set); });
    for (int set = 1; set < kMaxScanSets; ++set)
      connect(field(kSets[set].start), &QLineEdit::textChanged, this,
              [this, set] { follow_start(set); });

    field(kNumberOfSets)->setText(QStringLiteral("0"));
    show_set(0, {0, 0, 0, 0, kOpenEndTime, {}});
    ScanSetRecord table;
    const int count = read_scan_sets(current_ini(), kMainSection, &table);
    field(kNumberOfSets)->setText(QString::number(count));
    show_scan_sets(table);
  }

  // The page fills itself when it is made; the Default button leaves it as it is.
  void load(const char*) override {}

  void save(const char* section) override {
    ScanSetRecord table;
    read_scan_sets_from_page(&table);
    write_scan_sets(current_ini(), section, table);
  }

 private:
  QLineEdit* field(int id) { return find_control_as<QLineEdit>(this, id); }

  void show_set(int set, const ScanSet& values) {
    const SetFields& f = kSets[set];
    field(f.start)->setText(formatted(values.start_time));
    field(f.end)->setText(formatted(values.end_time));
    field(f.low)->setText(formatted(values.low_mz));
    field(f.high)->setText(formatted(values.high_mz));
  }

  void show_scan_sets(const ScanSetRecord& table) {
    for (int set = 0; set < kMaxScanSets; ++set) {
      if (set < table.count) {
        show_set(set, table.sets[set]);
        continue;
      }
      const SetFields& f = kSets[set];
      for (int id : {f.start, f.end, f.low, f.high}) field(id)->clear();
    }
    if (table.count == 0) show_set(0, {0, 0, 0, 0, kOpenEndTime, {}});
    field(kSets[0].start)->setText(QStringLiteral("start"));
  }

  // The next set starts where this one ends; an open end leaves no next set.
  void chain_next_start(int set) {
    double end = 0;
    QLineEdit* next_start = field(kSets[set + 1].start);
    if (number_of(field(kSets[set].end)->text(), &end) && end < kOpenEndTime)
      next_start->setText(formatted(end));
    else
      next_start->clear();
  }

  // A set that starts runs to the end unless it has its own end; a set that does not start has
  // no end.
  void follow_start(int set) {
    QLineEdit* end = field(kSets[set].end);
    if (field(kSets[set].start)->text().isEmpty())
      end->clear();
    else if (end->text().isEmpty())
      end->setText(QStringLiteral("9999"));
  }

  int read_scan_sets_from_page(ScanSetRecord* table) {
    const int asked = std::atoi(field(kNumberOfSets)->text().toLatin1().constData());
    if (asked <= 0) {
      table->count = 0;
      return 0;
    }
    for (int set = 0; set < kMaxScanSets; ++set) {
      const SetFields& f = kSets[set];
      ScanSet& s = table->sets[set];
      s = ScanSet{};
      number_of(field(f.start)->text(), &s.start_time);
      number_of(field(f.end)->text(), &s.end_time);
      number_of(field(f.low)->text(), &s.low_mz);
      number_of(field(f.high)->text(), &s.high_mz);
    }
    return validate_scan_sets(asked, table);
  }
};

}  // namespace

SettingsPage* make_scan_sets_page(QWidget* dialog) {
  return new ScanSetsPage(dialog);
}
