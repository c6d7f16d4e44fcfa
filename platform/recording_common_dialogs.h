// A common-dialog service for tests: records every call and answers from a script.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common_dialogs.h"

namespace platform {

struct DialogCall {
  enum Kind { OpenFile, SaveFile, ChooseFolder, ChooseFont, ShowHelp, CloseHelp, OpenWeb };
  Kind kind;
  std::string title;              // the dialog's title, the help file or the web address
  std::string start;              // the file, folder or font face it starts at
  int topic = 0;                  // the help topic
  std::string filters{};          // a file dialog's name filters
  std::string selected_filter{};  // and the one it shows first
  FolderTest folder_test{};       // the folder dialog's test
  int help_context = 0;           // a file dialog's Help button
  std::string default_suffix{};   // and the suffix a name typed without one gets
  std::function<std::string(std::string_view filter)> suffix_for_filter{};
};

class KELVO_PLATFORM_API RecordingCommonDialogs : public CommonDialogs {
 public:
  std::vector<DialogCall> calls;
  std::deque<std::optional<std::string>> paths;  // taken in turn by the file and folder dialogs
  std::deque<std::optional<FontChoice>> fonts;   // taken in turn by the font dialog
  bool help_shown = true;                        // what show_help answers
  bool browser_starts = true;                    // what open_web_address answers

  std::optional<std::string> open_file(WindowRef owner, const FileRequest& request) override;
  std::optional<std::string> save_file(WindowRef owner, const FileRequest& request) override;
  std::optional<std::string> choose_folder(WindowRef owner, std::string_view title,
                                           std::string_view start, const FolderTest& test) override;
  std::optional<FontChoice> choose_font(WindowRef owner, const FontChoice& start) override;
  bool show_help(WindowRef owner, std::string_view help_file, int topic) override;
  void close_help() override;
  bool open_web_address(std::string_view address) override;

 private:
  std::optional<std::string> next_path();  // cancelled once the script is used up
};

// Installs a new recorder as the process's common-dialog service and hands it back; the service
// owns it until the next install.
KELVO_PLATFORM_API RecordingCommonDialogs& install_recording_common_dialogs();

}  // namespace platform
