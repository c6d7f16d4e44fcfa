// The recording common-dialog service of tests.
#include "recording_common_dialogs.h"

#include <memory>

namespace platform {

std::optional<std::string> RecordingCommonDialogs::next_path() {
  if (paths.empty()) return std::nullopt;
  std::optional<std::string> path = std::move(paths.front());
  paths.pop_front();
  return path;
}

std::optional<std::string> RecordingCommonDialogs::open_file(WindowRef,
                                                             const FileRequest& request) {
  calls.push_back({DialogCall::OpenFile, request.title, request.start, 0, request.filters,
                   request.selected_filter});
  return next_path();
}

std::optional<std::string> RecordingCommonDialogs::save_file(WindowRef,
                                                             const FileRequest& request) {
  calls.push_back({DialogCall::SaveFile, request.title, request.start, 0, request.filters,
                   request.selected_filter});
  return next_path();
}

std::optional<std::string> RecordingCommonDialogs::choose_folder(WindowRef, std::string_view title,
                                                                 std::string_view start,
                                                                 const FolderTest& test) {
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
  RecordingCommonDialogs& installed = *recorder;
  install_common_dialogs(std::move(recorder));
  return installed;
}

}  // namespace platform
