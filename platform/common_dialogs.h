// The common dialogs as a service beside the user-interface service: choosing files, a folder and
// a font, showing help at a topic and opening a web address. The GUI installs its Qt
// implementation; without one every dialog answers "cancelled", and tests install a recording one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform_export.h"
#include "user_interface.h"

namespace platform {

// A font as the font dialog gives it; the height is the pixel size.
struct FontChoice {
  std::string face;
  int height = 0;
  int weight = 400;
  bool italic = false;
};

// What a file dialog shows: its title, the name filters ("Data (*.cdf *.ms);;All (*)"), the
// file or folder it starts at, and the filter shown first (empty: the first of the list). With a
// help context the dialog has a Help button that shows the help of that context. A name typed
// without an extension gets the default suffix; with `suffix_for_filter` the suffix follows the
// filter the user picks (empty: none).
struct FileRequest {
  std::string title;
  std::string filters;
  std::string start;
  std::string selected_filter;
  int help_context = 0;
  std::string default_suffix{};
  std::function<std::string(std::string_view filter)> suffix_for_filter{};
};

// A test of the folder dialog: true when the folder may be chosen (OK follows it).
using FolderTest = std::function<bool(std::string_view folder)>;

class KELVO_PLATFORM_API CommonDialogs {
 public:
  virtual ~CommonDialogs();

  // The chosen path, nothing when the user cancels.
  virtual std::optional<std::string> open_file(WindowRef owner, const FileRequest& request) = 0;
  virtual std::optional<std::string> save_file(WindowRef owner, const FileRequest& request) = 0;
  // The chosen folder; with a test, OK is enabled only while the folder shown passes it.
  virtual std::optional<std::string> choose_folder(WindowRef owner, std::string_view title,
                                                   std::string_view start,
                                                   const FolderTest& test) = 0;
  virtual std::optional<FontChoice> choose_font(WindowRef owner, const FontChoice& start) = 0;

  // Shows the help file at the topic (0: its contents); false when it cannot be shown.
  virtual bool show_help(WindowRef owner, std::string_view help_file, int topic) = 0;
  // Closes every help window.
  virtual void close_help() = 0;
  // Opens the address in the user's web browser; false when none starts.
  virtual bool open_web_address(std::string_view address) = 0;
};

// Every dialog cancelled, no help, no browser.
class KELVO_PLATFORM_API HeadlessCommonDialogs : public CommonDialogs {
 public:
  std::optional<std::string> open_file(WindowRef owner, const FileRequest& request) override;
  std::optional<std::string> save_file(WindowRef owner, const FileRequest& request) override;
  std::optional<std::string> choose_folder(WindowRef owner, std::string_view title,
                                           std::string_view start, const FolderTest& test) override;
  std::optional<FontChoice> choose_font(WindowRef owner, const FontChoice& start) override;
  bool show_help(WindowRef owner, std::string_view help_file, int topic) override;
  void close_help() override;
  bool open_web_address(std::string_view address) override;
};

// Installs the service; null restores the headless one. Returns the one it replaces.
KELVO_PLATFORM_API std::unique_ptr<CommonDialogs> install_common_dialogs(
    std::unique_ptr<CommonDialogs> service);
KELVO_PLATFORM_API CommonDialogs& common_dialogs();

}  // namespace platform
