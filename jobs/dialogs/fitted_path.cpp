// Paths fitted into a control.
#include "jobs/dialogs/fitted_path.h"

#include <QFontMetrics>
#include <QWidget>

#include "jobs/dialogs/control_ids.h"

namespace {

// Shortens a path to a pixel width and puts it in a control. FitPathToCtrl supplies the width
// measurement from the control's font, and fit_path_text does the cutting without knowing about
// widgets. The caller's string is replaced by the fitted text, so the full path is lost unless the
// caller kept it.
constexpr int kDots = 3;  // the characters after the separator that become "."

}  // namespace

std::string fit_path_text(const std::function<int(std::string_view)>& width_of,
                          std::string_view text, int width, std::size_t path_start) {
  std::string fitted(text);
  const std::size_t separator = fitted.find_first_of("\\/", path_start);
  // More than three characters must follow the separator, which keeps the dot writes inside the
  // string and the unsigned subtraction below from wrapping.
  if (separator == std::string::npos || fitted.size() - separator - 1 <= kDots) return fitted;
  const std::size_t first_dot = separator + 1;
  int dots = 0;
  while (width_of(fitted) > width) {
    if (dots < kDots) {
      // Dots replace characters one at a time with a new measurement after each, so the loop can
      // stop after one or two.
      fitted[first_dot + dots++] = '.';
    } else if (fitted.size() - first_dot - kDots > 1) {
      // Drops the character right behind the dots: "C:\Data\run.d" first becomes "C:\...a\run.d",
      // then "C:\...\run.d".
      fitted.erase(first_dot + kDots, 1);
    } else {
      break;
    }
  }
  return fitted;
}

int FitPathToCtrl(QWidget* dialog, int ctrl_id, std::string& path) {
  QWidget* control = find_control(dialog, ctrl_id);
  if (control == nullptr) return 0;
  const QFontMetrics metrics = control->fontMetrics();
  const auto width_of = [&metrics](std::string_view text) {
    return metrics.horizontalAdvance(
        QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  };
  path = fit_path_text(width_of, path, control->contentsRect().width());
  control->setProperty("text",
                       QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size())));
  return 1;
}
