#pragma once

#include <functional>
#include <string>

#include "app/VoiceChoices.h"
#include "platform/SpeechEngine.h"
#include "view/CommandTarget.h"

namespace tovin {

// What the "Speech" options show and give back: the voice's name ("Automatic": one of the book's
// language), the speed and the pitch (-100..100, 0 the voice's own).
struct SpeechValues {
  std::u16string voice;
  int rate = 0;
  int pitch = 0;

  bool operator==(const SpeechValues&) const = default;
};

// The stored values, the speed and pitch kept within -100..100.
SpeechValues CurrentSpeech();
// Writes the values that changed; reading aloud takes them when it next starts.
void ApplySpeech(const SpeechValues& chosen);

// "Speech..." (32861): the "Speech" options over the voices the service has. The dialog edits
// the values and answers true for OK. It opens at once: the voices are asked for as it opens and
// shown when the service answers, as listing them may take the service a while.
class SpeechCommand : public CommandTarget {
 public:
  using RunDialog = std::function<bool(SpeechValues& values, VoiceChoices& voices)>;
  SpeechCommand(SpeechEngine& engine, RunDialog run) : engine_(engine), run_(std::move(run)) {}

  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(unsigned id, CommandState& state) override;

 private:
  SpeechEngine& engine_;
  RunDialog run_;
};

}  // namespace tovin
