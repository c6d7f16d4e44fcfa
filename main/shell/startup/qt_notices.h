// Qt's own notices of a run on the offscreen platform, which a user would take for errors.
#pragma once

#include <QString>
#include <QtGlobal>

// True for a warning in which the offscreen platform says what it cannot do without a display
// ("This plugin does not support raise()") or that a run without a session has no
// XDG_RUNTIME_DIR.
bool is_offscreen_notice(QtMsgType type, const QString& message);

// When the program runs on the offscreen platform, installs a message handler that drops those
// notices and hands every other message to the handler it replaces.
void drop_offscreen_notices();
