// Installs a recording user-interface service for the life of the object and gives access to it;
// the headless service comes back afterwards.
#pragma once

#include <memory>

#include "platform/recording_user_interface.h"

namespace testing_support {

class RecordingUi {
 public:
  RecordingUi() {
    auto owned = std::make_unique<platform::RecordingUserInterface>();
    service_ = owned.get();
    platform::install_user_interface(std::move(owned));
  }
  ~RecordingUi() { platform::install_user_interface(nullptr); }
  RecordingUi(const RecordingUi&) = delete;
  RecordingUi& operator=(const RecordingUi&) = delete;

  platform::RecordingUserInterface* operator->() const { return service_; }
  platform::RecordingUserInterface& operator*() const { return *service_; }

 private:
  platform::RecordingUserInterface* service_;
};

}  // namespace testing_support
