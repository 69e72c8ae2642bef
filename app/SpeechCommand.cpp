/*
 * Reads voice, rate and pitch from the parameters, lets a dialog edit them and stores the
 * differences after OK. The voice list is requested before the dialog runs, so its answer can
 * arrive while the dialog is open.
 */
#include "app/SpeechCommand.h"

#include <algorithm>
#include <memory>

#include "resources/CommandIds.h"
#include "settings/Parameters.h"

namespace tovin {

namespace {

constexpr int kLimit = 100;

}  // namespace

SpeechValues CurrentSpeech() {
  return {GetParameter(parameter::kSpeechVoice),
          std::clamp(GetParameter(parameter::kSpeechRate), -kLimit, kLimit),
          std::clamp(GetParameter(parameter::kSpeechPitch), -kLimit, kLimit)};
}

// The choice is compared with the clamped values: a stored rate of 150 reads as 100, and choosing
// 100 then writes nothing, while a chosen 120 is stored as 100.
void ApplySpeech(const SpeechValues& chosen) {
  const SpeechValues current = CurrentSpeech();
  if (chosen.voice != current.voice) WriteParameter(parameter::kSpeechVoice, chosen.voice);
  if (chosen.rate != current.rate)
    WriteParameter(parameter::kSpeechRate, std::clamp(chosen.rate, -kLimit, kLimit));
  if (chosen.pitch != current.pitch)
    WriteParameter(parameter::kSpeechPitch, std::clamp(chosen.pitch, -kLimit, kLimit));
}

bool SpeechCommand::OnCommand(unsigned id) {
  if (id != command::kSpeechOptions) return false;
  SpeechValues values = CurrentSpeech();
  // This function holds the lasting owner; the callback's weak pointer lets the choices end with
  // it.
  auto voices = std::make_shared<VoiceChoices>(values.voice);
  // An answer that comes after the dialog closed has nobody to tell.
  engine_.ListVoices([shown = std::weak_ptr<VoiceChoices>(voices)](const SpeechVoiceList& list) {
    if (std::shared_ptr<VoiceChoices> choices = shown.lock()) choices->Answer(list);
  });
  if (run_(values, *voices)) ApplySpeech(values);
  return true;
}

bool SpeechCommand::OnUpdateCommand(unsigned id, CommandState&) {
  return id == command::kSpeechOptions;
}

}  // namespace tovin
