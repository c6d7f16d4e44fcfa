// A paint device that keeps the text items painted on it.
#include "jobs/dialogs/tests/painted_text.h"

#include <algorithm>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

namespace testing_support {

namespace {

// painted_texts renders a widget onto a TextRecordingDevice, whose engine receives the drawing
// calls and appends each text item to a vector owned by the caller. The other functions only
// search and group that vector. Declaring all features keeps QPainter from emulating what the
// engine lacks, which could turn text into other drawing calls.
class TextRecordingEngine : public QPaintEngine {
 public:
  explicit TextRecordingEngine(std::vector<PaintedText>& texts)
      : QPaintEngine(QPaintEngine::AllFeatures), texts_(texts) {}
  // QPainter becomes active only when this returns true; otherwise nothing would be drawn or
  // recorded.
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  // The transform is passed on only when it has changed, so the last one is kept for the text
  // items that follow.
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
  }
  // Only the texts are kept; every other drawing is dropped.
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawLines(const QLineF*, int) override {}
  void drawLines(const QLine*, int) override {}
  void drawRects(const QRectF*, int) override {}
  void drawRects(const QRect*, int) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawPoints(const QPoint*, int) override {}
  void drawEllipse(const QRectF&) override {}
  // The point is in the painter's own coordinates and is mapped to the widget's. Rounding to whole
  // pixels lets rows_after_title compare baselines for equality. The width is stored as the item
  // gives it, without the transform.
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    texts_.push_back({transform_.map(p).toPoint(), item.text(), item.width(), item.font().family(),
                      item.font().bold()});
  }
  Type type() const override { return QPaintEngine::User; }

 private:
  std::vector<PaintedText>& texts_;
  QTransform transform_;
};

class TextRecordingDevice : public QPaintDevice {
 public:
  TextRecordingDevice(QSize size, std::vector<PaintedText>& texts) : size_(size), engine_(texts) {}
  QPaintEngine* paintEngine() const override { return &engine_; }

 protected:
  // A fixed 96 dpi keeps the device's resolution the same on every screen.
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return size_.width();
      case PdmHeight:
        return size_.height();
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDepth:
        return 32;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        // Qt divides this metric by the same scale, so the value stands for a ratio of 1.
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  QSize size_;
  // Mutable because paintEngine() is const but has to hand out a pointer through which the engine
  // can be changed.
  mutable TextRecordingEngine engine_;
};

}  // namespace

std::vector<PaintedText> painted_texts(QWidget& widget) {
  std::vector<PaintedText> texts;
  TextRecordingDevice device(widget.size(), texts);
  // DrawChildren is left out of the flags, so the texts of child widgets are not recorded. For a
  // list, pass its viewport, which paints the items.
  widget.render(&device, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  return texts;
}

QString painted_text(QWidget& widget) {
  return painted_text_in(painted_texts(widget), widget.rect());
}

QString painted_text_in(const std::vector<PaintedText>& texts, const QRect& area) {
  QStringList words;
  for (const PaintedText& t : texts)
    if (area.contains(t.origin)) words.push_back(t.text);
  return words.join(QLatin1Char(' '));
}

std::vector<std::vector<PaintedText>> rows_after_title(const std::vector<PaintedText>& texts,
                                                       const QString& title) {
  std::vector<std::vector<PaintedText>> rows;
  for (const PaintedText& t : texts) {
    // A title painted several times gives one row for each time, and a title that was not painted
    // gives none.
    if (t.text != title) continue;
    std::vector<PaintedText> row;
    for (const PaintedText& label : texts)
      if (label.origin.y() == t.origin.y() && label.origin.x() > t.origin.x()) row.push_back(label);
    // Drawing order need not be left to right, and crowded_in_row relies on neighbours standing
    // next to each other.
    std::sort(row.begin(), row.end(),
              [](const auto& a, const auto& b) { return a.origin.x() < b.origin.x(); });
    // The strict comparison above keeps the title out of its own row, so it is put in front here.
    row.insert(row.begin(), t);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> crowded_in_row(const std::vector<PaintedText>& row) {
  std::vector<std::string> crowded;
  // Starts at 1 because each text is measured against the one before it; a row of one or none
  // gives an empty result. Example: a text at x 10 with width 40 ends at 50 and needs a gap of 40
  // / 2 - 2 = 18, so a next text at 67 is crowded and one at 68 is not.
  for (std::size_t k = 1; k < row.size(); ++k) {
    const PaintedText& before = row[k - 1];
    if (row[k].origin.x() - (before.origin.x() + before.width) < before.width / 2 - 2)
      crowded.push_back(row[k].text.toStdString() + " after " + before.text.toStdString());
  }
  return crowded;
}

}  // namespace testing_support
