// Pictures of windows for a person to look at.
#include "jobs/dialogs/tests/screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace testing_support {

void save_screenshot(QWidget& widget, const QString& name) {
  const QString folder = qEnvironmentVariable("KELVO_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  widget.grab().save(QDir(folder).filePath(name + ".png"));
}

}  // namespace testing_support
