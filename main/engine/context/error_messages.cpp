// The central message box.
#include "main/engine/context/error_messages.h"

#include <algorithm>
#include <string>

#include "main/engine/context/shell_services.h"
#include "main/engine/support/host_policy.h"
#include "main/engine/support/string_table.h"

namespace {

using platform::MessageButtons;
using platform::MessageIcon;

// Turns a result code or string id into a text, an icon and a set of buttons, and shows them as
// one message box. A code first goes through id_and_style, which finds it in the table or takes it
// as its own string id; text_of_id then loads and shortens the text. error_message_text stops
// there, while show_error_message goes on to the user interface, so both give the same words for a
// code. A box with a plain OK needs no answer, and other button sets return what the user
// interface answers.
struct MessageStyle {
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::Warning;
};

struct CodeEntry {
  int code;
  int id;
  MessageIcon icon;
};

constexpr MessageIcon kWarn = MessageIcon::Warning;
constexpr MessageIcon kErr = MessageIcon::Error;

// Result codes with a string of their own; every other code is itself the string id.
constexpr CodeEntry kCodeTable[] = {
    {-5005, 64, kWarn}, {-5004, 63, kErr}, {-5003, 61, kErr}, {-5002, 62, kErr}, {-5001, 57, kErr},
    {-5000, 57, kErr},  {-100, 68, kWarn}, {-58, 58, kWarn},  {-28, 92, kWarn},  {-27, 95, kWarn},
    {-26, 87, kWarn},   {-25, 86, kWarn},  {-24, 88, kWarn},  {-23, 91, kWarn},  {-22, 90, kWarn},
    {-21, 89, kWarn},   {-20, 85, kWarn},  {-19, 84, kWarn},  {-18, 83, kWarn},  {-17, 82, kWarn},
    {-16, 94, kWarn},   {-15, 93, kWarn},  {-14, 69, kWarn},  {-13, 37, kWarn},  {-12, 35, kWarn},
    {-11, 33, kWarn},   {-10, 30, kWarn},  {-9, 28, kWarn},   {-8, 25, kWarn},   {-7, 22, kWarn},
    {-6, 21, kWarn},    {-5, 20, kWarn},   {-4, 19, kWarn},   {-3, 18, kWarn},   {-2, 17, kWarn},
    {-1, 16, kWarn},    {1, 39, kWarn},
};

bool is_one_of(int id, std::initializer_list<int> ids) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The style of a string id shown as a code of its own.
MessageStyle style_of_id(int id) {
  if (is_one_of(id, {43, 46, 47, 48, 49, 50, 51, 52, 53, 59, 60, 73, 119, 121}))
    return {MessageButtons::Ok, MessageIcon::Error};
  if (is_one_of(id, {44, 45, 125})) return {MessageButtons::YesNo, MessageIcon::Information};
  if (id == 55) return {MessageButtons::OkCancel, MessageIcon::Information};
  if (is_one_of(id, {67, 75, 126})) return {MessageButtons::YesNo, MessageIcon::Question};
  if (is_one_of(id, {74, 76})) return {MessageButtons::OkCancel, MessageIcon::Warning};
  if (id == 57356) return {MessageButtons::Ok, MessageIcon::Information};
  return {};
}

std::string text_of_id(int id) {
  const char* text = load_program_string(id);
  // A null and an empty string both count as no text. Ids 46 and 47 have fallback texts of their
  // own, so these two stay specific even without a string table entry.
  if (text == nullptr || *text == '\0') {
    if (id == 46)
      text =
          "Can not create or open sign-on data file.\r\nApplication will terminate now!\r\n"
          "Press OK button";
    else if (id == 47)
      text = "Application could not read/write sign-on data file \r\nPress OK button";
    else
      text = "Unexpected Application Error!\r\nPress OK button";
  }
  std::string out(text);
  // Leaves at most 259 characters, so the text and its NUL fit in kMessageTextLength.
  if (out.size() > kMessageTextLength - 1) out.resize(kMessageTextLength - 1);
  return out;
}

// A question a run without a person answers with its safe button.
int unattended_answer(MessageButtons buttons) {
  // Handles just the two question styles: OkCancel gives Cancel and YesNo gives No. Plain OK boxes
  // return before this is asked.
  return buttons == MessageButtons::OkCancel ? platform::kAnswerCancel : platform::kAnswerNo;
}

// The string id and style of a code.
int id_and_style(int code, MessageStyle* style) {
  auto entry = std::find_if(std::begin(kCodeTable), std::end(kCodeTable),
                            [code](const CodeEntry& e) { return e.code == code; });
  if (entry != std::end(kCodeTable)) {
    // Sets the icon alone, so the buttons keep the OK default and a table code never asks a
    // question. Code -5004 gives id 63 with the error icon; code 44 is not in the table, so it
    // stays 44 and becomes a Yes/No question.
    style->icon = entry->icon;
    return entry->id;
  }
  *style = style_of_id(code);
  return code;
}

}  // namespace

std::string error_message_text(int code) {
  MessageStyle style;
  return text_of_id(id_and_style(code, &style));
}

int show_error_message(platform::WindowRef owner, const char* caption, int code) {
  // Tested before any text is loaded. The result is kAnswerOk even for a code that would have
  // asked a question, so callers can't tell a suppressed box from an accepted one.
  if (code == kCodeShowsNothing || is_auto_exit() != 0 || !host_policy().shows_messages)
    return platform::kAnswerOk;
  MessageStyle style;
  std::string text = text_of_id(id_and_style(code, &style));
  const char* title = caption != nullptr ? caption : "";
  platform::UserInterface& ui = platform::user_interface();
  if (style.buttons == MessageButtons::Ok) {
    ui.show_message(owner, title, text, style.icon);
    return platform::kAnswerOk;
  }
  return ui.ask(owner, title, text, style.buttons, style.icon, unattended_answer(style.buttons),
                {});
}
