// Help and the web site.
#include "main/shell/services/help.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "main/shell/startup/startup.h"
#include "platform/common_dialogs.h"
#include "platform/user_interface.h"

#ifndef KELVO_WEB_ADDRESS
#define KELVO_WEB_ADDRESS ""
#endif

namespace {

constexpr int kGeneralTopic = 1001;

struct TopicOf {
  int id;
  int topic;
};
// Ids whose topic has another number.
constexpr TopicOf kMappedTopics[] = {
    {1008, 1264}, {1023, 1103}, {1046, 1312}, {1048, 1362}, {1051, 1335}, {1052, 1337},
    {1053, 1338}, {1054, 1339}, {1055, 1340}, {1059, 1359}, {1067, 1371}, {1073, 1403},
    {1074, 1404}, {1079, 1418}, {1080, 1368}, {1085, 1009},
};
// Ids that are their own topic.
constexpr int kOwnTopics[] = {1066, 1109, 1125, 1165, 1166, 1169, 1274, 1276, 1278,
                              1280, 1283, 1286, 1302, 1311, 1344, 1346, 1348, 1370};

}  // namespace

// The pairs are searched before the list, so an id in both would follow its pair. 1023 gives 1103,
// 1066 gives itself, and 1500, which is in neither, gives 1001.
int help_topic_for(int id) {
  for (const TopicOf& mapped : kMappedTopics)
    if (mapped.id == id) return mapped.topic;
  if (std::find(std::begin(kOwnTopics), std::end(kOwnTopics), id) != std::end(kOwnTopics))
    return id;
  return kGeneralTopic;
}

// Every call goes through the common-dialog service with the help file of the start-up paths. The
// second parameter has no name because it is not read, so callers may pass null there, as the Help
// button of the file dialogs does.
void show_help(QWidget* owner, const char*, int kind, int id) {
  platform::CommonDialogs& dialogs = platform::common_dialogs();
  // Closing returns early; falling through would open the help again at its contents.
  if (kind == kHelpCloseAll) {
    dialogs.close_help();
    return;
  }
  dialogs.show_help(owner, shell_state().paths.help_file,
                    kind == kHelpTopic ? help_topic_for(id) : 0);
}

const char* web_site_address() {
  return KELVO_WEB_ADDRESS;
}

void open_web_site(QWidget* owner) {
  const std::string_view address = web_site_address();
  // The first test keeps an empty address from reaching the service, and both failures end in the
  // one message below.
  if (!address.empty() && platform::common_dialogs().open_web_address(address)) return;
  platform::user_interface().show_message(owner, "Kelvo: non-critical error",
                                          "Cannot start internet browser",
                                          platform::MessageIcon::Question);
}

// Answers a reference, so a caller changes the context by assigning to the call, and the static
// keeps that value for later calls.
int& current_help_context() {
  static int context = kFrameHelpContext;
  return context;
}
