#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tovin {

// What the speech service tells about the utterance it was given.
class SpeechListener {
 public:
  virtual ~SpeechListener() = default;
  // The utterance last handed to Say was spoken to its end (not one stopped or replaced).
  virtual void OnSpoken() = 0;
  // The service failed or went away; message says so in words for the user.
  virtual void OnSpeechFailed(std::u16string_view message) = 0;
};

struct SpeechVoice {
  std::u16string name;
  std::string language;  // BCP 47: "en-US", "ru"
};

// What the service answered when asked for its voices: the voices, or why it could not say.
struct SpeechVoiceList {
  std::vector<SpeechVoice> voices;
  std::u16string problem;  // empty when the service answered
};

// The system's speech service: one utterance at a time, a voice, a rate and a pitch. Calls
// never wait for the sound; what became of an utterance comes to the listener later, on the
// same thread.
class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;

  // Whether there is a service with at least one voice to speak with. Asked often: until the
  // service is first used it may answer from a quick look for it.
  virtual bool Available() = 0;
  // Asks for the service's voices, which may take it a while; the answer comes once, on this
  // thread, at once when they are known, and always comes: with a problem when the service does
  // not answer soon enough.
  using VoicesAnswer = std::function<void(const SpeechVoiceList& list)>;
  virtual void ListVoices(VoicesAnswer answer) = 0;
  // The voice of that name; an empty name, or one the service does not have, a voice of the
  // language (the service's own choice when none speaks it).
  virtual void Choose(std::u16string_view voice, std::string_view language) = 0;
  // -100..100, 0 the service's normal speed and pitch.
  virtual void SetRate(int rate) = 0;
  virtual void SetPitch(int pitch) = 0;
  // Speaks text in place of whatever was being spoken.
  virtual void Say(std::u16string_view text) = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Ends the utterance; the listener hears nothing of it.
  virtual void Stop() = 0;

  // Borrowed; none hears nothing.
  void SetListener(SpeechListener* listener) { listener_ = listener; }

 protected:
  SpeechListener* Listener() const { return listener_; }

 private:
  SpeechListener* listener_ = nullptr;
};

}  // namespace tovin
