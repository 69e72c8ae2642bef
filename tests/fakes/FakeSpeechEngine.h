#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/SpeechEngine.h"

namespace tovin::testing {

// A speech service that records what it is asked and speaks nothing: a test ends the
// utterance (Finish) or kills the service (Die) when it wants.
class FakeSpeechEngine : public SpeechEngine {
 public:
  bool Available() override { return available; }
  // Answered at once unless the test holds the answers back and gives them when it likes.
  void ListVoices(VoicesAnswer answer) override {
    if (answerVoices)
      answer({voices, {}});
    else
      voiceAsks.push_back(std::move(answer));
  }
  void Choose(std::u16string_view voice, std::string_view language) override {
    chosenVoice = voice;
    chosenLanguage = language;
  }
  void SetRate(int value) override { rate = value; }
  void SetPitch(int value) override { pitch = value; }
  void Say(std::u16string_view text) override {
    said.emplace_back(text);
    speaking = true;
    paused = false;
  }
  void Pause() override { paused = speaking; }
  void Resume() override { paused = false; }
  void Stop() override { speaking = paused = false; }

  // The utterance ends as the service tells it.
  void Finish() {
    speaking = false;
    if (Listener()) Listener()->OnSpoken();
  }
  void Die(std::u16string_view message = u"the service went away") {
    speaking = false;
    if (Listener()) Listener()->OnSpeechFailed(message);
  }
  // The held answers: the voices, or the problem when there is one.
  void AnswerVoices(std::u16string_view problem = {}) {
    std::vector<VoicesAnswer> asks = std::move(voiceAsks);
    voiceAsks.clear();
    for (VoicesAnswer& ask : asks)
      ask(problem.empty() ? SpeechVoiceList{voices, {}}
                          : SpeechVoiceList{{}, std::u16string(problem)});
  }

  bool available = true;
  std::vector<SpeechVoice> voices{{u"English", "en"}, {u"Russian", "ru"}};
  bool answerVoices = true;
  std::vector<VoicesAnswer> voiceAsks;
  std::vector<std::u16string> said;
  std::u16string chosenVoice;
  std::string chosenLanguage;
  int rate = 0;
  int pitch = 0;
  bool speaking = false;
  bool paused = false;
};

}  // namespace tovin::testing
