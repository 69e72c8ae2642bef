#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SpeechEngine.h"

namespace tovin {

// One answer of the speech-dispatcher daemon: its three-digit code and the text of each of its
// lines ("225-12", "225 OK MESSAGE QUEUED" give 225 and {"12", "OK MESSAGE QUEUED"}). Codes of
// the 700s are notices about an utterance that come whenever they like; every other answer
// answers the oldest command not yet answered.
struct SsipReply {
  int code = 0;
  std::vector<std::string> lines;

  bool IsNotice() const { return code >= 700 && code < 800; }
  bool IsSuccess() const { return code >= 200 && code < 300; }
};

// Splits what the daemon sends into its answers. The daemon is another program: what cannot be
// one of its answers, or would grow without end, makes the reader refuse the rest.
class SsipReader {
 public:
  // The longest line, the most lines and the most bytes an answer may have: a voice list of
  // every language and variant is some 13 000 short lines, half a megabyte.
  static constexpr std::size_t kLongestLine = 64 * 1024;
  static constexpr std::size_t kMostLines = 200'000;
  static constexpr std::size_t kMostBytes = 16 << 20;

  // False once the bytes cannot be the daemon's: nothing more is read.
  bool Feed(std::string_view bytes);
  // The next whole answer, in the order they came.
  std::optional<SsipReply> Next();
  bool Broken() const { return broken_; }

 private:
  bool TakeLine(std::string_view line);

  std::string partial_;
  std::optional<SsipReply> open_;
  std::size_t openBytes_ = 0;
  std::deque<SsipReply> done_;
  bool broken_ = false;
};

// A command line: the command and its value, with line breaks and other control characters of
// the value (a voice name from the settings file, say) left out so it cannot end the line.
std::string SsipCommand(std::string_view command, std::u16string_view value = {});
// The text to speak as the daemon takes it after SPEAK: its lines ended by CR LF, a line that
// begins with a dot given another in front, and the lone dot that ends it.
std::string SsipText(std::u16string_view text);
// The voices of a LIST SYNTHESIS_VOICES answer ("name\tlanguage\tvariant" lines, the last the
// status), without the variants of a listed voice ("Afrikaans+Adam" of "Afrikaans"): a list of
// every language times every variant would be too long to choose from.
std::vector<SpeechVoice> SsipVoices(const SsipReply& reply);

}  // namespace tovin
