#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SpeechEngine.h"

namespace tovin {

// The voices the "Speech" options offer, filled in when the service answers: "Automatic" first,
// then the service's voices with their language, then the stored voice when the service does not
// have it (or has not said yet), kept until another is chosen.
class VoiceChoices {
 public:
  struct Choice {
    std::u16string label;
    std::u16string voice;  // what is stored when it is chosen

    bool operator==(const Choice&) const = default;
  };

  explicit VoiceChoices(std::u16string stored);

  const std::vector<Choice>& Choices() const { return choices_; }
  // What the options say of the list: that the service is being asked, or why it offers no
  // voices; empty once they came.
  const std::u16string& Status() const { return status_; }
  // Called each time the choices or the status change.
  void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  void Answer(const SpeechVoiceList& list);

 private:
  void Build(const std::vector<SpeechVoice>& voices);

  std::u16string stored_;
  std::vector<Choice> choices_;
  std::u16string status_;
  std::function<void()> onChange_;
};

}  // namespace tovin
