// Pictures of windows for a person to look at: saved only when KELVO_SCREENSHOTS names a folder.
#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace testing_support {

// Saves the widget as it is drawn now to $KELVO_SCREENSHOTS/<name>.png; does nothing without it.
inline void save_screenshot(QWidget& widget, const QString& name) {
  const QString folder = qEnvironmentVariable("KELVO_SCREENSHOTS");
  if (folder.isEmpty()) return;
  QDir().mkpath(folder);
  widget.grab().save(QDir(folder).filePath(name + ".png"));
}

}  // namespace testing_support
