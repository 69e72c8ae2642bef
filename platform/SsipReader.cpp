/*
 * Assembles the replies of an SSIP speech service from raw bytes and builds the text sent to it.
 * Feed collects bytes in partial_ up to a line feed, TakeLine adds each line to open_, and
 * finished replies queue in done_ for Next. A malformed line or an exceeded limit sets broken_,
 * after which Feed refuses further bytes.
 */
#include "platform/SsipReader.h"

#include <unordered_set>

#include "platform/Utf.h"

namespace tovin {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029; }

// "a\tb\tc" in its parts.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos;) {
    fields.push_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  // One part more than there are tabs, so the result is never empty and fields[0] is valid.
  fields.push_back(line);
  return fields;
}

}  // namespace

bool SsipReader::Feed(std::string_view bytes) {
  while (!broken_ && !bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    // Tested before appending, so a line that never ends cannot grow partial_ past the limit.
    if (partial_.size() + piece.size() > kLongestLine) broken_ = true;
    if (broken_) break;
    partial_.append(piece);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
    std::string line = std::move(partial_);
    partial_.clear();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    broken_ = !TakeLine(line);
  }
  return !broken_;
}

bool SsipReader::TakeLine(std::string_view line) {
  // "NNN-text" goes on, "NNN text" (or a bare "NNN") ends the answer.
  if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2])) return false;
  const bool last = line.size() == 3 || line[3] == ' ';
  if (!last && line[3] != '-') return false;
  const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
  if (!open_) {
    open_ = SsipReply{code, {}};
    openBytes_ = 0;
  }
  openBytes_ += line.size();
  // All lines of a reply share one code: "249-a" then "249 OK" gives code 249 with lines "a" and
  // "OK". The limits hold for the reply as a whole.
  if (open_->code != code || open_->lines.size() >= kMostLines || openBytes_ > kMostBytes)
    return false;
  open_->lines.emplace_back(line.size() > 4 ? line.substr(4) : std::string_view());
  if (last) {
    done_.push_back(std::move(*open_));
    open_.reset();
  }
  return true;
}

std::optional<SsipReply> SsipReader::Next() {
  if (done_.empty()) return std::nullopt;
  SsipReply reply = std::move(done_.front());
  done_.pop_front();
  return reply;
}

std::string SsipCommand(std::string_view command, std::u16string_view value) {
  std::u16string clean;
  // A CR or LF left in value would end the command early and start another.
  for (char16_t c : value)
    if (!IsControl(c)) clean += c;
  std::string line(command);
  if (!command.empty() && !value.empty()) line += ' ';
  line += ToUtf8(clean);
  line += "\r\n";
  return line;
}

std::string SsipText(std::u16string_view text) {
  const std::string utf8 = ToUtf8(text);
  std::string data;
  std::string_view rest = utf8;
  // Each line break of the text (LF, CR or both) ends a line of the data.
  while (true) {
    const std::size_t end = rest.find_first_of("\r\n");
    const std::string_view line = rest.substr(0, end);
    // A lone dot ends the data, so a leading dot is doubled: ".a\nb" becomes "..a", "b" and the
    // closing "." line.
    if (!line.empty() && line.front() == '.') data += '.';
    data.append(line);
    data += "\r\n";
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + (rest.substr(end, 2) == "\r\n" ? 2 : 1));
  }
  data += ".\r\n";
  return data;
}

std::vector<SpeechVoice> SsipVoices(const SsipReply& reply) {
  std::vector<SpeechVoice> voices;
  if (reply.lines.empty()) return voices;
  struct Listed {
    std::string_view name, language, variant;
  };
  std::vector<Listed> listed;
  std::unordered_set<std::string_view> names;
  // The last line is the closing status, not a voice.
  for (std::size_t i = 0; i + 1 < reply.lines.size(); ++i) {
    const std::vector<std::string_view> fields = Fields(reply.lines[i]);
    if (fields[0].empty()) continue;
    listed.push_back({fields[0], fields.size() > 1 ? fields[1] : std::string_view(),
                      fields.size() > 2 ? fields[2] : std::string_view()});
    // Filled completely before the next loop, so a variant may be listed ahead of its base voice.
    names.insert(fields[0]);
  }
  for (const Listed& voice : listed) {
    // With "Anna" listed, "Anna+f1" of variant "f1" is left out; without "Anna" it stays.
    const std::size_t plus = voice.name.rfind('+');
    if (plus != std::string_view::npos && voice.name.substr(plus + 1) == voice.variant &&
        names.count(voice.name.substr(0, plus)))
      continue;
    voices.push_back({FromUtf8(voice.name), std::string(voice.language)});
  }
  return voices;
}

}  // namespace tovin
