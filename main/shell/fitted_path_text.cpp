// Paths fitted into a control or a window title.
#include "main/shell/fitted_path_text.h"

#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include "jobs/dialogs/control_ids.h"

namespace {

// Shortens a path step by step, measuring it again after each change; both setters go through
// fit_path_text and differ in the width they allow and in where the search for a separator starts.
constexpr int kDots = 3;            // the characters after the separator that become "."
constexpr int kCaptionButtons = 5;  // caption buttons the title leaves room for

QString latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::string fit_path_text(const TextWidth& width_of, std::string_view text, int width,
                          std::size_t path_start) {
  std::string fitted(text);
  const std::size_t separator = fitted.find_first_of("\\/", path_start);
  if (separator == std::string::npos || fitted.size() - separator - 1 <= kDots) return fitted;
  const std::size_t first_dot = separator + 1;
  int dots = 0;
  // Each pass makes one change, so the text loses no more than the width demands: "C:\data\run.d"
  // is "C:\...a\run.d" after three passes and "C:\...d" at its shortest.
  while (width_of(fitted) > width) {
    if (dots < kDots) {
      fitted[first_dot + dots++] = '.';
    } else if (fitted.size() - first_dot - kDots > 1) {
      fitted.erase(first_dot + kDots, 1);
    } else {
      // One character is left behind the dots, so the text is returned even if it is still too
      // wide.
      break;
    }
  }
  return fitted;
}

int set_fitted_path_text(QWidget* dialog, int control, std::string& text) {
  QWidget* field = find_control(dialog, control);
  if (field == nullptr) return 0;
  // The shortened text replaces the caller's, so a caller that needs the full path must keep a
  // copy.
  text = fit_path_text(text_width(field->fontMetrics()), text, field->contentsRect().width());
  field->setProperty("text", latin1(text));
  return 1;
}

void set_fitted_window_title(QWidget* window, std::string_view caption, std::string_view path) {
  if (window == nullptr) return;  // nothing to title
  const int buttons = kCaptionButtons * window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const std::string title = std::string(caption) + std::string(path);
  // The search starts behind the caption, so a slash in the caption is not taken for the path's
  // separator.
  window->setWindowTitle(latin1(fit_path_text(text_width(window->fontMetrics()), title,
                                              window->width() - buttons, caption.size())));
}
