// What the result tab pages share: the refresh message their host sends them (3017), the host
// they belong to, their size and the way they show texts.
#pragma once

#include <QEvent>
#include <QString>
#include <QWidget>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

class ResultPagesHost;

constexpr auto kEventRefreshPage = static_cast<QEvent::Type>(3017);
constexpr std::size_t kCompoundTextLimit = 260;  // characters of a compound text looked at

// The pages' size: 332 x 92 dialog units.
constexpr int kResultPageWidth = 498;
constexpr int kResultPageHeight = 150;

// The refresh from the current result; with a compound text, the Library page's selection of it.
class RefreshPageEvent : public QEvent {
 public:
  explicit RefreshPageEvent(int parameter) : QEvent(kEventRefreshPage), parameter_(parameter) {}
  explicit RefreshPageEvent(std::string compound)
      : QEvent(kEventRefreshPage), compound_(std::move(compound)) {}
  int parameter() const { return parameter_; }
  const std::optional<std::string>& compound() const { return compound_; }

 private:
  int parameter_ = 0;
  std::optional<std::string> compound_;
};

class ResultPage : public QWidget {
 public:
  // A page of `dialog`, its host when the dialog hosts result pages.
  ResultPage(QWidget* dialog, const char* template_name);
  ResultPagesHost* host() const { return host_; }
  QWidget* dialog() const { return dialog_; }  // the dialog that made the page

 protected:
  bool event(QEvent* event) override;
  virtual void refresh(int /*parameter*/) {}
  virtual void select_compound(std::string_view /*text*/) {}

 private:
  QWidget* dialog_;
  ResultPagesHost* host_;
};

// A text of the result files as a control shows it: Latin-1, a CR LF one line end.
QString page_text(std::string_view text);

// Reads the next line of a result text without its line end (LF, or CR LF); false at the end.
bool read_page_line(std::istream& in, std::string& line);
