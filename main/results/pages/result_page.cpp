// What the result tab pages share.
#include "main/results/pages/result_page.h"

#include "main/results/pages/result_pages.h"

// Sets up the widget the tab pages derive from and turns the host's refresh event into a call of
// refresh or select_compound. The host stays null when the dialog is no ResultPagesHost.
ResultPage::ResultPage(QWidget* dialog, const char* template_name)
    : QWidget(dialog), dialog_(dialog), host_(dynamic_cast<ResultPagesHost*>(dialog)) {
  setObjectName(QString::fromLatin1(template_name));
  setWindowFlags(Qt::Widget);
  resize(kResultPageWidth, kResultPageHeight);
  setMinimumSize(kResultPageWidth, kResultPageHeight);
}

bool ResultPage::event(QEvent* event) {
  if (event->type() != kEventRefreshPage) return QWidget::event(event);
  // The cast rests on the event number alone, so only a RefreshPageEvent may be sent under it.
  const auto* refresh_event = static_cast<RefreshPageEvent*>(event);
  if (refresh_event->compound())
    select_compound(*refresh_event->compound());
  else
    refresh(refresh_event->parameter());
  return true;
}

QString page_text(std::string_view text) {
  QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

bool read_page_line(std::istream& in, std::string& line) {
  // A last line without a line feed is still delivered.
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}
