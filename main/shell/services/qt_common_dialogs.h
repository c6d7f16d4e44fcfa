// The Qt side of the common-dialog service: file, folder and font dialogs, the help window and
// the web browser.
#pragma once

#include <QPointer>
#include <vector>

#include "platform/common_dialogs.h"

class QTextBrowser;

constexpr const char* kHelpWindowName = "KELVO_HELP";      // the object name of a help window
constexpr const char* kFolderDialogName = "ChooseFolder";  // the object name of the folder dialog
constexpr const char* kFileDialogName = "ChooseFile";  // a file dialog with Help or a suffix rule

class QtCommonDialogs : public platform::CommonDialogs {
 public:
  ~QtCommonDialogs() override;

  std::optional<std::string> open_file(platform::WindowRef owner,
                                       const platform::FileRequest& request) override;
  std::optional<std::string> save_file(platform::WindowRef owner,
                                       const platform::FileRequest& request) override;
  std::optional<std::string> choose_folder(platform::WindowRef owner, std::string_view title,
                                           std::string_view start,
                                           const platform::FolderTest& test) override;
  std::optional<platform::FontChoice> choose_font(platform::WindowRef owner,
                                                  const platform::FontChoice& start) override;
  // The help file's page in the help window, at the anchor "topic<n>" when the page has one,
  // else at its top (the contents).
  bool show_help(platform::WindowRef owner, std::string_view help_file, int topic) override;
  void close_help() override;
  // Only an https address is handed to the browser.
  bool open_web_address(std::string_view address) override;

 private:
  QPointer<QTextBrowser> help_window_;
};
