#pragma once

#include <string>
#include <vector>

#include "platform/ErrorReport.h"

namespace tovin::testing {

// Records every reported message while it lives, and puts the previous sink back after.
class RecordingErrorSink {
 public:
  RecordingErrorSink()
      : previous_(
            SetErrorSink([this](const std::u16string& message) { messages.push_back(message); })) {}
  ~RecordingErrorSink() { SetErrorSink(std::move(previous_)); }
  RecordingErrorSink(const RecordingErrorSink&) = delete;
  RecordingErrorSink& operator=(const RecordingErrorSink&) = delete;

  std::vector<std::u16string> messages;

 private:
  ErrorSink previous_;
};

}  // namespace tovin::testing
