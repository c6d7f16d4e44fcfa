// The offer to build a missing CID file.
#include "main/shell/files/cid_offer.h"

#include <QApplication>

#include "main/engine/context/error_messages.h"
#include "main/libraries/cid/cid_rebuild.h"
#include "main/shell/files/data_file_choice.h"
#include "platform/files.h"
#include "platform/user_interface.h"

namespace {

constexpr const char* kNoCidQuestion =
    "Program cannot find CID file for this library.\r\n\r\nWould you like to build one?";

}  // namespace

bool offer_cid_file(QWidget* owner, const std::string& library, const std::string& cid) {
  if (platform::user_interface().ask(
          owner, kAnalysisCaption, kNoCidQuestion, platform::MessageButtons::YesNo,
          platform::MessageIcon::Question, platform::kAnswerNo, {}) != platform::kAnswerYes)
    return false;
  const std::string older = cid.substr(0, cid.size() - 4) + ".NSL";
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int built =
      rebuild_cid_file(library, platform::regular_file_exists(older) ? older : std::string());
  QApplication::restoreOverrideCursor();
  // The library stays without its CID file: the user must not take it for built.
  if (built != kRebuildDone) show_error_message(owner, kAnalysisCaption, kCodeCidNotWritten);
  return platform::regular_file_exists(cid);
}
