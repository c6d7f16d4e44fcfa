// The Spectra page.
#include "main/results/pages/spectra_page.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <tuple>

#include "jobs/dialogs/control_ids.h"
#include "main/display/drawing/text_metrics.h"
#include "main/display/views/view_records.h"
#include "main/results/pages/result_pages.h"
#include "main/results/pages/tabbed_list.h"
#include "main/shell/settings/settings_page.h"
#include "main/shell/startup/program_values.h"

namespace {

// Shows the library spectrum of the selected hit beside the spectrum extracted for the component,
// as a plot and as a table. The constructor builds the widgets and takes the selection from the
// host; `refresh` compares later selections with it and calls `load` when they differ or a reload
// is forced. `load` reads both spectra, and the plot draws whatever the page holds at each
// repaint.
constexpr int kTableTabStops[] = {24, 48};  // dialog units
constexpr int kForceReload = 1;

// The display mode kept for the life of the program, shared by every Spectra page.
int& shown_mode() {
  // Set once, at the first call, so a reopened dialog shows the mode chosen last.
  static int mode = kCompareBoth;
  return mode;
}

// The plot, drawn by the comparison painter in the page's display mode.
class SpectrumPlot : public QWidget {
 public:
  // Keeps a pointer to the page and reads it at each paint, so after a change `update` is enough.
  SpectrumPlot(const SpectraPage* page, QWidget* parent) : QWidget(parent), page_(page) {}

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    ViewRect rect{0, 0, width() - 1, height() - 1};
    draw_spectrum_comparison(painter, text_metrics_from(fontMetrics(), fontInfo().pixelSize()),
                             rect, SpectraPage::display_mode(), page_->library(),
                             page_->extracted());
  }

 private:
  const SpectraPage* page_;
};

// A legend bar: black, white, or black above white.
class LegendBar : public QWidget {
 public:
  LegendBar(int kind, QWidget* parent) : QWidget(parent), kind_(kind) {}

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    const QRect bar = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(bar, kind_ == kComponentLegend ? Qt::white : Qt::black);
    // For a bar of 14 by 10, `bar` covers rows 0 to 8 and its centre is row 4: rows 0 to 4 stay
    // black and rows 5 to 8 become white.
    if (kind_ == kBothLegend)
      painter.fillRect(QRect(bar.left(), bar.center().y() + 1, bar.width(), bar.height() / 2),
                       Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(bar);
  }

 private:
  int kind_;
};

}  // namespace

int SpectraPage::display_mode() {
  return shown_mode();
}

SpectraPage::SpectraPage(QWidget* dialog) : ResultPage(dialog, kSpectraPageTemplate) {
  plot_ = new SpectrumPlot(this, this);
  set_control_id(plot_, kSpectrumPlot);
  plot_->setGeometry(6, 4, 320, 140);
  int y = 4;
  // The rows start at 4, 22 and 40, each with a legend bar beside its button.
  for (auto [id, legend, mode, text] :
       {std::tuple{kShowLibraryButton, kLibraryLegend, kCompareLibrary, "Library"},
        std::tuple{kShowComponentButton, kComponentLegend, kCompareComponent, "Component "},
        std::tuple{kShowBothButton, kBothLegend, kCompareBoth, "Both"}}) {
    auto* bar = new LegendBar(legend, this);
    set_control_id(bar, legend);
    bar->setGeometry(334, y + 4, 14, 10);
    auto* button = new QRadioButton(QString::fromLatin1(text), this);
    set_control_id(button, id);
    button->setGeometry(352, y, 140, 18);
    button->setChecked(mode == shown_mode());
    // `clicked` comes from the user, not from `setChecked` above, so building the page does not
    // change the shared mode. `mode` is copied, as the loop variable does not outlive its pass.
    connect(button, &QRadioButton::clicked, this, [this, mode = mode] {
      shown_mode() = mode;
      plot_->update();
    });
    y += 18;
  }
  add_label(this, "m/z     Lib.    Cmpnt.", {334, 60, 158, 14});
  table_ = new QListWidget(this);
  set_control_id(table_, kSpectrumTable);
  table_->setGeometry(334, 76, 158, 68);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  set_list_tab_stops(table_, kTableTabStops);
  if (host() != nullptr) {
    component_ = host()->selected_component();
    hit_ = host()->selected_hit();
  }
  if (component_ >= 0) load();
}

// Clears the old spectra and table first, so a negative component or a failed read leaves them
// empty instead of showing the previous compound.
void SpectraPage::load() {
  library_.reset();
  extracted_.reset();
  table_->clear();
  ComparisonSpectrum library;
  ComparisonSpectrum extracted;
  if (component_ >= 0 &&
      read_comparison_spectra(get_result_file_name(), component_, hit_, library, extracted) == 1) {
    // Both spectra are stored together, after a successful read. The table is built from the
    // members because the locals have been moved from.
    library_ = std::move(library);
    extracted_ = std::move(extracted);
    for (const std::string& line : spectrum_table_lines(&*library_, &*extracted_))
      table_->addItem(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
  }
  plot_->update();
}

void SpectraPage::refresh(int parameter) {
  const int component = host() != nullptr ? host()->selected_component() : -1;
  const int hit = host() != nullptr ? host()->selected_hit() : 0;
  // The same component and hit skip the file read unless 1 is passed, which is needed when the
  // result file itself has changed. Without a host the component is -1, and `load` just clears the
  // page.
  if (parameter != kForceReload && component == component_ && hit == hit_) return;
  component_ = component;
  hit_ = hit;
  load();
}
