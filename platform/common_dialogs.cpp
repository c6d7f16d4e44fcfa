// The common-dialog service slot and its headless implementation.
#include "common_dialogs.h"

namespace platform {
namespace {

// Keeps one dialog service for the process, created as the headless one on first use; installing
// swaps the object in that slot and callers reach it by reference. The headless methods ignore
// their arguments and answer at once.
std::unique_ptr<CommonDialogs>& installed() {
  static std::unique_ptr<CommonDialogs> service = std::make_unique<HeadlessCommonDialogs>();
  return service;
}

}  // namespace

CommonDialogs::~CommonDialogs() = default;

std::optional<std::string> HeadlessCommonDialogs::open_file(WindowRef, const FileRequest&) {
  return std::nullopt;
}

std::optional<std::string> HeadlessCommonDialogs::save_file(WindowRef, const FileRequest&) {
  return std::nullopt;
}

std::optional<std::string> HeadlessCommonDialogs::choose_folder(WindowRef, std::string_view,
                                                                std::string_view,
                                                                const FolderTest&) {
  return std::nullopt;
}

std::optional<FontChoice> HeadlessCommonDialogs::choose_font(WindowRef, const FontChoice&) {
  return std::nullopt;
}

bool HeadlessCommonDialogs::show_help(WindowRef, std::string_view, int) {
  return false;
}

void HeadlessCommonDialogs::close_help() {}

bool HeadlessCommonDialogs::open_web_address(std::string_view) {
  return false;
}

std::unique_ptr<CommonDialogs> install_common_dialogs(std::unique_ptr<CommonDialogs> service) {
  // The move leaves the slot null until the next line fills it, even for a null argument, so
  // common_dialogs() can dereference it unchecked.
  std::unique_ptr<CommonDialogs> previous = std::move(installed());
  installed() = service ? std::move(service) : std::make_unique<HeadlessCommonDialogs>();
  return previous;
}

// A reference taken before an install still means the replaced service, and dangles once the
// pointer that install returned is destroyed.
CommonDialogs& common_dialogs() {
  return *installed();
}

}  // namespace platform
