// The application object of the job library's dialogs: its title, its profile and the job
// services the dialogs call. The dialogs run in the caller's Qt application; they have none of
// their own.
#pragma once

#include <string>

#include "jobs/services/job_dialogs.h"

class JobApplication {
 public:
  // The title (string 57344) that the dialogs' own messages show.
  const char* title() const;
  // The profile of the dialogs whose caller names no settings file.
  std::string profile() const;
  const brenix::JobServices& services() const { return services_; }

  void set_services(const brenix::JobServices& services) { services_ = services; }

 private:
  brenix::JobServices services_{};
};

JobApplication& job_application();

// The job library's dialogs; none while the process has no Qt application.
brenix::JobDialogs job_dialogs();
