// Pictures of windows for a person to look at: saved only when KELVO_SCREENSHOTS names a folder
// (scripts/screenshots sets build/screenshots).
#pragma once

#include <QString>

class QWidget;

namespace testing_support {

// Saves the widget as it is drawn now to $KELVO_SCREENSHOTS/<name>.png; does nothing without it.
void save_screenshot(QWidget& widget, const QString& name);

}  // namespace testing_support
