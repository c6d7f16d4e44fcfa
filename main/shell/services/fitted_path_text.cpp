// Paths fitted into a window title.
#include "main/shell/services/fitted_path_text.h"

#include <QStyle>
#include <QWidget>
#include <string>

#include "main/shell/services/window_utilities.h"

namespace {

constexpr int kCaptionButtons = 5;  // caption buttons the title leaves room for

}  // namespace

void set_fitted_window_title(QWidget* window, std::string_view caption, std::string_view path) {
  if (window == nullptr) return;  // nothing to title
  const int buttons = kCaptionButtons * window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const std::string title = std::string(caption) + std::string(path);
  const std::string fitted = fit_path_text(text_width(window->fontMetrics()), title,
                                           window->width() - buttons, caption.size());
  window->setWindowTitle(QString::fromLatin1(fitted.data(), static_cast<qsizetype>(fitted.size())));
}
