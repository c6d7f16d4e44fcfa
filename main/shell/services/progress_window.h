// The progress window "PROGRESSBAR": the caption, the status text 1106 shortened like a path,
// the bar of ten blocks of ten steps, the percentage 1404 and Cancel (2), which starts disabled
// and only notes that it was pressed.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;

constexpr int kProgressText = 1106;
constexpr int kProgressBar = 1109;
constexpr int kProgressPercent = 1404;
constexpr int kProgressCancel = 2;

// The text as it fits `fits`: whole, else with the middle of a path replaced by "..." (its first
// part and as much of its end as fits kept), else cut at the end with "...".
QString shorten_like_path(const QString& text, const std::function<bool(const QString&)>& fits);

// The bar: step n of 0..99 is a one-pixel line in block n / 10 at height n % 10.
class ProgressBarWidget : public QWidget {
 public:
  explicit ProgressBarWidget(QWidget* parent);
  // Draws the percent, cut to 100; nothing when it is the one drawn.
  void set_percent(int percent);
  int drawn_percent() const { return drawn_percent_; }
  int paints() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int percent_ = 0;
  int drawn_percent_ = 0;
  int paints_ = 0;
};

class ProgressWindow : public QDialog {
 public:
  ProgressWindow(QWidget* owner, const QString& caption, const QString& text);

  void set_text(const QString& text);
  void set_percent(int percent);
  bool cancelled() const { return cancelled_; }
  // Answers whether Cancel was enabled.
  bool enable_cancel(bool enabled);

  ProgressBarWidget* bar() const { return bar_; }

 protected:
  void reject() override;  // Escape and closing do not end the work

 private:
  QLabel* text_ = nullptr;
  QLabel* percent_ = nullptr;
  ProgressBarWidget* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool cancelled_ = false;
};
