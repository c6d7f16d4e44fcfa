// The progress window.
#include "main/shell/services/progress_window.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "jobs/dialogs/control_ids.h"
#include "jobs/dialogs/window_placement.h"
#include "main/shell/services/window_utilities.h"

namespace {

constexpr int kMargin = 2;        // white starts this far inside the bar
constexpr int kStepInset = 3;     // the first step starts this far inside the white
constexpr int kBlockHeight = 10;  // steps of one block, stacked one pixel apart
// Leaves the gap between blocks: a bar 300 pixels wide has 296 of white and segments of (296 - 2)
// / 10 = 29, so each line is 21 pixels long.
constexpr int kLineShorter = 8;   // a step's line is this much shorter than its block
constexpr int kLeastSegment = 4;  // a block is at least this wide
// White covers rows 2 to 15 of these 18, and the steps of a block fill rows 15 up to 6. A lower
// bar would cut steps off.
constexpr int kBarHeight = 18;
constexpr int kTextWidth = 300;
const QString kEllipsis = QStringLiteral("...");

}  // namespace

// With "C:/data/runs/a.dat" the tries are the whole text, "C:/.../runs/a.dat" and "C:/.../a.dat",
// and only then a cut at the end.
QString shorten_like_path(const QString& text, const std::function<bool(const QString&)>& fits) {
  if (fits(text)) return text;
  qsizetype first = 0;
  while (first < text.size() && text[first] != '/' && text[first] != '\\') ++first;
  if (first < text.size()) {
    const QString head = text.left(first + 1);
    // Goes from left to right, so the first candidate that fits is the one with the longest end.
    for (qsizetype at = first + 1; at < text.size(); ++at) {
      if (text[at] != '/' && text[at] != '\\') continue;
      const QString candidate = head + kEllipsis + text.mid(at);
      if (fits(candidate)) return candidate;
    }
  }
  QString cut = text;
  while (!cut.isEmpty() && !fits(cut + kEllipsis)) cut.chop(1);
  // When even the dots alone do not fit, they are still the answer, so the loop ends for any
  // `fits`.
  return cut + kEllipsis;
}

ProgressBarWidget::ProgressBarWidget(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(kBarHeight);
  // Qt then does not clear the background before painting, so paintEvent must fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ProgressBarWidget::set_percent(int percent) {
  percent = std::min(percent, 100);
  // Compares with what was painted last, not with the last request, so a request that never
  // reached the screen can be made again.
  if (percent == drawn_percent_) return;
  percent_ = percent;
  // repaint() paints at once, where update() would wait for an event loop that busy work may not
  // reach.
  repaint();
}

void ProgressBarWidget::paintEvent(QPaintEvent*) {
  ++paints_;
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const QRect inner = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
  painter.fillRect(inner, Qt::white);
  const int segment = std::max((inner.width() - 2) / 10, kLeastSegment);
  painter.setPen(QPen(Qt::blue, 1));
  const int x = inner.left() + kStepInset;
  const int y = inner.top() + kStepInset;
  // Step 37 lies in block 3 at height 7: 3 segments right of x and 3 pixels below y. Steps count
  // upwards from the bottom of each block, and a percent of 0 or less draws none.
  for (int step = 0; step < percent_; ++step) {
    const int left = x + (step / kBlockHeight) * segment;
    const int top = y + kBlockHeight - step % kBlockHeight;
    painter.drawLine(left, top, left + segment - kLineShorter - 1, top);
  }
  drawn_percent_ = percent_;
}

ProgressWindow::ProgressWindow(QWidget* owner, const QString& caption, const QString& text)
    : QDialog(owner) {
  setObjectName(QStringLiteral("PROGRESSBAR"));
  setWindowTitle(caption);
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  set_control_id(text_, kProgressText);
  text_->setAlignment(Qt::AlignHCenter);
  // set_text measures against this width, so it must be fixed before the constructor's call to
  // set_text below, when no layout has run yet.
  text_->setFixedWidth(kTextWidth);
  layout->addWidget(text_);
  bar_ = new ProgressBarWidget(this);
  set_control_id(bar_, kProgressBar);
  layout->addWidget(bar_);
  percent_ = new QLabel(QStringLiteral("0%"), this);
  set_control_id(percent_, kProgressPercent);
  percent_->setAlignment(Qt::AlignHCenter);
  layout->addWidget(percent_);
  cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
  set_control_id(cancel_, kProgressCancel);
  cancel_->setEnabled(false);
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  // The flag is all that changes: the work must ask cancelled() and stop by itself, and nothing in
  // this class clears the flag again.
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  set_text(text);
  adjustSize();
  center_dialog(this);
}

void ProgressWindow::set_text(const QString& text) {
  const QFontMetrics metrics = text_->fontMetrics();
  const int width = text_->width();
  text_->setText(shorten_like_path(
      text, [&](const QString& shown) { return metrics.horizontalAdvance(shown) <= width; }));
}

void ProgressWindow::set_percent(int percent) {
  percent = std::min(percent, 100);
  // Must come before the bar is set, as painting the bar changes drawn_percent(). An unchanged
  // percent then costs no new label text.
  if (percent == bar_->drawn_percent()) return;
  percent_->setText(QStringLiteral("%1%").arg(percent));
  bar_->set_percent(percent);
}

bool ProgressWindow::enable_cancel(bool enabled) {
  const bool was = cancel_->isEnabled();
  cancel_->setEnabled(enabled);
  return was;
}

// QDialog sends both Escape and a close request through reject(), and refuses the close while the
// dialog is still visible. Whoever holds the window has to hide or destroy it.
void ProgressWindow::reject() {}
