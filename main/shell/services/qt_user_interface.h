// The Qt side of the user-interface service: message boxes, questions and the progress window.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/user_interface.h"

class ProgressWindow;

class QtUserInterface : public platform::UserInterface {
 public:
  // While `unattended` answers true, messages and questions go to stderr as the headless service
  // writes them and questions take their unattended answer, so that a run that leaves by itself
  // never waits for a person.
  explicit QtUserInterface(std::function<bool()> unattended);
  ~QtUserInterface() override;

  void show_message(platform::WindowRef owner, std::string_view caption, std::string_view text,
                    platform::MessageIcon icon) override;
  int ask(platform::WindowRef owner, std::string_view caption, std::string_view text,
          platform::MessageButtons buttons, platform::MessageIcon icon, int unattended_answer,
          platform::ButtonLabels labels) override;
  platform::ProgressId open_progress(platform::WindowRef owner, std::string_view caption,
                                     std::string_view text) override;
  bool progress_is_open(platform::ProgressId progress) override;
  void set_progress_text(platform::ProgressId progress, std::string_view text) override;
  void set_progress_percent(platform::ProgressId progress, int percent) override;
  bool progress_cancelled(platform::ProgressId progress) override;
  bool enable_progress_cancel(platform::ProgressId progress, bool enabled) override;
  void close_progress(platform::ProgressId progress) override;
  void process_events() override;
  bool interactive() const override { return !unattended_(); }

 private:
  ProgressWindow* find(platform::ProgressId progress) const;

  std::function<bool()> unattended_;
  platform::HeadlessUserInterface
      headless_;  // writes the messages and questions of unattended runs
  std::map<platform::ProgressId, std::unique_ptr<ProgressWindow>> progress_;
  platform::ProgressId last_id_ = 0;
};
