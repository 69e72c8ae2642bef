/*
 * Turns base64 text into bytes on demand. Read copies from a buffer of decoded bytes and, when
 * that is used up, fetches the next run and has Decode refill it. The bits of an unfinished group
 * are kept between runs, so a run may end anywhere within a group of four characters.
 */
#include "formats/fictionbook/PictureStream.h"

#include <algorithm>
#include <cstring>

namespace tovin {

namespace {

int Base64Value(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'+') return 62;
  if (c == u'/') return 63;
  return -1;
}

}  // namespace

PictureStream::PictureStream(FetchRun fetch, int firstRun, int runCount)
    : fetch_(std::move(fetch)), nextRun_(firstRun), endRun_(firstRun + std::max(runCount, 0)) {}

void PictureStream::Decode(std::u16string_view text) {
  for (char16_t c : text) {
    if (c == u'=') {
      Finish();
      return;
    }
    // Line breaks and other foreign characters give -1 and leave the group as it was.
    int value = Base64Value(c);
    if (value < 0) continue;
    group_ = (group_ << 6) | static_cast<std::uint32_t>(value);
    if (++groupValues_ < 4) continue;
    // Four values of six bits make three bytes: "TWFu" is 19, 22, 5, 46, which gives 0x4D616E, or
    // "Man".
    bytes_.push_back(static_cast<std::uint8_t>(group_ >> 16));
    bytes_.push_back(static_cast<std::uint8_t>(group_ >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(group_));
    group_ = 0;
    groupValues_ = 0;
  }
}

// The last, incomplete group: two values give one byte, three give two.
void PictureStream::Finish() {
  // Two values hold 12 bits, of which the low 4 are padding: "TQ" is 19 and 16, so 1232 >> 4 = 77,
  // "M". Three values hold 18 bits with 2 of padding.
  if (groupValues_ == 2) {
    bytes_.push_back(static_cast<std::uint8_t>(group_ >> 4));
  } else if (groupValues_ == 3) {
    bytes_.push_back(static_cast<std::uint8_t>(group_ >> 10));
    bytes_.push_back(static_cast<std::uint8_t>(group_ >> 2));
  }
  groupValues_ = 0;
  ended_ = true;
}

int PictureStream::Read(std::uint8_t* out, int n) {
  int copied = 0;
  std::u16string text;
  while (copied < n) {
    if (used_ == bytes_.size()) {
      bytes_.clear();
      used_ = 0;
      if (ended_ || nextRun_ >= endRun_) break;
      // A run that cannot be read or yields no bytes leaves the buffer empty, and the loop moves
      // on to the next.
      if (fetch_(nextRun_++, text)) Decode(text);
      continue;
    }
    std::size_t take = std::min(bytes_.size() - used_, static_cast<std::size_t>(n - copied));
    std::memcpy(out + copied, bytes_.data() + used_, take);
    used_ += take;
    copied += static_cast<int>(take);
  }
  return copied;
}

}  // namespace tovin
