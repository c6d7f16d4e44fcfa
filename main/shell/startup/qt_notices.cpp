// The message handler that keeps the offscreen platform's notices off stderr.
#include "main/shell/startup/qt_notices.h"

#include <QByteArray>

namespace {

QtMessageHandler& previous_handler() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

void filter_offscreen_notices(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
  if (is_offscreen_notice(type, message)) return;
  if (QtMessageHandler previous = previous_handler()) previous(type, context, message);
}

}  // namespace

bool is_offscreen_notice(QtMsgType type, const QString& message) {
  if (type != QtWarningMsg) return false;
  return message.startsWith(QLatin1String("This plugin does not support ")) ||
         message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"));
}

void drop_offscreen_notices() {
  // The platform may carry options after a colon ("offscreen:fontengine=freetype").
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform != "offscreen" && !platform.startsWith("offscreen:")) return;
  QtMessageHandler replaced = qInstallMessageHandler(filter_offscreen_notices);
  if (replaced != filter_offscreen_notices) previous_handler() = replaced;  // installed once
}
