/*
 * Holds the voice list and its status text. The constructor and Answer both rebuild the list from
 * nothing through Build, so there is something to choose before the service has answered.
 */
#include "app/VoiceChoices.h"

#include <algorithm>

#include "platform/Utf.h"

namespace tovin {

namespace {

constexpr std::u16string_view kAutomatic = u"Automatic";

}  // namespace

VoiceChoices::VoiceChoices(std::u16string stored)
    : stored_(std::move(stored)), status_(u"Asking the speech service for its voices...") {
  Build({});
}

void VoiceChoices::Answer(const SpeechVoiceList& list) {
  if (!list.problem.empty())
    status_ = list.problem;
  else if (list.voices.empty())
    status_ = u"The speech service has no voices";
  else
    status_.clear();
  Build(list.voices);
  // Comes last, so the listener finds the new status and the new list together.
  if (onChange_) onChange_();
}

void VoiceChoices::Build(const std::vector<SpeechVoice>& voices) {
  choices_ = {{std::u16string(kAutomatic), std::u16string(kAutomatic)}};
  for (const SpeechVoice& voice : voices)
    choices_.push_back({voice.name + u" (" + FromUtf8(voice.language) + u")", voice.name});
  // Compares what is stored, not the label: a stored "Automatic" matches the first entry and is
  // not added twice.
  const bool listed = std::any_of(choices_.begin(), choices_.end(),
                                  [&](const Choice& choice) { return choice.voice == stored_; });
  if (!listed && !stored_.empty()) choices_.push_back({stored_, stored_});
}

}  // namespace tovin
