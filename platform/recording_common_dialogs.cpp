// The recording common-dialog service of tests.
#include "recording_common_dialogs.h"

#include <memory>

namespace platform {

namespace {

// Gives open_file and save_file one way to record a request, so their entries differ only in kind.
// The brace list fills the first three members by position; topic and folder_test keep their
// defaults.
DialogCall file_call(DialogCall::Kind kind, const FileRequest& request) {
  DialogCall call{kind, request.title, request.start};
  call.filters = request.filters;
  call.selected_filter = request.selected_filter;
  call.help_context = request.help_context;
  call.default_suffix = request.default_suffix;
  call.suffix_for_filter = request.suffix_for_filter;
  return call;
}

}  // namespace

// A scripted nullopt and a used-up script look the same to the caller. With paths holding "a.txt"
// and nullopt, open_file gives "a.txt", a following choose_folder gives nullopt, and so does each
// later call until paths is refilled.
std::optional<std::string> RecordingCommonDialogs::next_path() {
  if (paths.empty()) return std::nullopt;
  // Moved out before pop_front, which destroys the front element.
  std::optional<std::string> path = std::move(paths.front());
  paths.pop_front();
  return path;
}

std::optional<std::string> RecordingCommonDialogs::open_file(WindowRef,
                                                             const FileRequest& request) {
  calls.push_back(file_call(DialogCall::OpenFile, request));
  return next_path();
}

std::optional<std::string> RecordingCommonDialogs::save_file(WindowRef,
                                                             const FileRequest& request) {
  calls.push_back(file_call(DialogCall::SaveFile, request));
  return next_path();
}

std::optional<std::string> RecordingCommonDialogs::choose_folder(WindowRef, std::string_view title,
                                                                 std::string_view start,
                                                                 const FolderTest& test) {
  // Filled by position: the 0 and the two empty strings stand for topic, filters and
  // selected_filter, so that test lands in folder_test. A member added before it in DialogCall
  // shifts this list.
  calls.push_back(
      {DialogCall::ChooseFolder, std::string(title), std::string(start), 0, {}, {}, test});
  return next_path();
}

std::optional<FontChoice> RecordingCommonDialogs::choose_font(WindowRef, const FontChoice& start) {
  calls.push_back({DialogCall::ChooseFont, std::string(), start.face});
  if (fonts.empty()) return std::nullopt;
  std::optional<FontChoice> font = std::move(fonts.front());
  fonts.pop_front();
  return font;
}

bool RecordingCommonDialogs::show_help(WindowRef, std::string_view help_file, int topic) {
  calls.push_back({DialogCall::ShowHelp, std::string(help_file), std::string(), topic});
  // Unlike the queued answers this one is not used up: it holds until the test changes it.
  return help_shown;
}

void RecordingCommonDialogs::close_help() {
  calls.push_back({DialogCall::CloseHelp, std::string(), std::string()});
}

bool RecordingCommonDialogs::open_web_address(std::string_view address) {
  calls.push_back({DialogCall::OpenWeb, std::string(address), std::string()});
  return browser_starts;
}

RecordingCommonDialogs& install_recording_common_dialogs() {
  auto recorder = std::make_unique<RecordingCommonDialogs>();
  // Taken before the move, which leaves recorder null; the object itself stays where it is.
  RecordingCommonDialogs& installed = *recorder;
  install_common_dialogs(std::move(recorder));
  return installed;
}

}  // namespace platform
