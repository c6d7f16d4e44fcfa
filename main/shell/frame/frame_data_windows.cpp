// The frame's hooks into the data windows, and the question before leaving from one.
#include "main/shell/frame/frame_data_windows.h"

#include "platform/user_interface.h"

FrameDataWindows& frame_data_windows() {
  static FrameDataWindows hooks;
  return hooks;
}

int confirm_exit(QWidget* owner, int ask) {
  if (ask != 1) return 0;
  const int answer = platform::user_interface().ask(
      owner, kExitCaption, kExitQuestion, platform::MessageButtons::YesNo,
      platform::MessageIcon::Question, platform::kAnswerYes, {});
  return answer == platform::kAnswerNo ? 1 : 0;
}
