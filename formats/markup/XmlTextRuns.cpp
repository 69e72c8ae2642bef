#include "formats/markup/XmlTextRuns.h"

#include <cstring>

#include "formats/markup/HtmlParser.h"
#include "formats/markup/MarkupTables.h"
#include "formats/markup/TextMeasure.h"

namespace tovin {

namespace {

constexpr int kShortText = 5;

// Collapses in place: every space written stands for at least one white space unit read.
void NormalizeInto(std::string_view text, std::u16string& out) {
  out.clear();
  AppendUtf8(text, out);
  std::size_t kept = 0;
  bool gap = false;
  for (char16_t c : out) {
    if (c <= 0x20) {
      gap = kept > 0;
      continue;
    }
    if (gap) out[kept++] = u' ';
    gap = false;
    out[kept++] = c;
  }
  out.resize(kept);
}

}  // namespace

void XmlTextRuns::ParagraphText(std::string_view text) {
  TextMeasure measure = MeasureText(text);
  if (measure.units == 0) {
    paragraphs_.MarkSpace();
    return;
  }
  paragraphs_.MakeRoom(2);
  bool before = paragraphs_.SettleSpace();
  // One space between words at most: a space already written makes any further one redundant.
  if (measure.leading && paragraphs_.Runs() > 0 && !paragraphs_.EndedWithSpace()) before = true;
  bool after = measure.trailing;
  std::uint32_t bits = format_.attr;
  if (raw_) bits |= TextRun::kRaw;
  if (before) bits |= TextRun::kSpaceBefore;
  if (after) bits |= TextRun::kSpaceAfter;
  // The run is made whole, not field by field in memory, so copying it into its table does not
  // wait on the stores of its parts.
  std::uint32_t offset = 0;
  std::uint32_t count = 0;
  TextRun run;
  int units = measure.units;
  if (ranges_ && measure.units >= kShortText && EventRange(text, offset, count)) {
    run = TextRun{offset, count, bits};
    // Read back, the run drops its soft hyphens: links and runs after it count what is shown.
    if (measure.softHyphen) units = ShownUnits(text);
  } else {
    NormalizeInto(text, scratch_);
    run = paragraphs_.StoredText(scratch_, bits);
  }
  paragraphs_.AppendRun(run, units + before + after, after);
}

bool XmlTextRuns::EventRange(std::string_view text, std::uint32_t& offset, std::uint32_t& count) {
  if (html_) return HtmlRange(text, offset, count);
  if (!parser_) return false;
  if (!bufferKnown_) LearnBuffer();
  auto start = reinterpret_cast<std::uintptr_t>(text.data());
  if (start < bufferStart_ || start >= bufferEnd_ || text.size() > bufferEnd_ - start)
    return ParserRange(offset, count);
  XML_Index index = base_ + bufferOffset_ + static_cast<XML_Index>(start - bufferStart_);
  auto size = static_cast<XML_Index>(text.size());
  if (size == 0 || index + size > static_cast<XML_Index>(UINT32_MAX)) return false;
  // Unconverted text is in an encoding that keeps ASCII as it is: its first byte tells whether
  // it starts with '&', and such text is never kept as a range.
  if (text[0] == '&') return false;
  offset = static_cast<std::uint32_t>(index);
  count = static_cast<std::uint32_t>(size);
  return true;
}

// Text the parser made itself (converted, or from a reference) is not in its buffer: the range
// is the event's own.
bool XmlTextRuns::ParserRange(std::uint32_t& offset, std::uint32_t& count) {
  XML_Index index = XML_GetCurrentByteIndex(parser_);
  int bytes = XML_GetCurrentByteCount(parser_);
  if (index >= 0) index += base_;
  if (index < 0 || bytes <= 0 || index + bytes > static_cast<XML_Index>(UINT32_MAX)) return false;
  int at = 0;
  int size = 0;
  const char* context = XML_GetInputContext(parser_, &at, &size);
  if (!context || at < 0 || at + bytes > size) return false;
  auto* start = reinterpret_cast<const std::uint8_t*>(context + at);
  if (decoder_->StartsWithAmpersand({start, static_cast<std::size_t>(bytes)})) return false;
  offset = static_cast<std::uint32_t>(index);
  count = static_cast<std::uint32_t>(bytes);
  return true;
}

// The reading of a range decodes references: text with an ampersand, which HTML keeps when it
// starts none, is stored.
bool XmlTextRuns::HtmlRange(std::string_view text, std::uint32_t& offset, std::uint32_t& count) {
  std::uint64_t at = 0;
  if (std::memchr(text.data(), '&', text.size()) || !html_->TextOffset(text, at)) return false;
  at += base_;
  if (at + text.size() > UINT32_MAX) return false;
  offset = static_cast<std::uint32_t>(at);
  count = static_cast<std::uint32_t>(text.size());
  return true;
}

void XmlTextRuns::LearnBuffer() {
  bufferKnown_ = true;
  bufferStart_ = bufferEnd_ = 0;
  int at = 0;
  int size = 0;
  const char* context = XML_GetInputContext(parser_, &at, &size);
  XML_Index index = XML_GetCurrentByteIndex(parser_);
  if (!context || at < 0 || size < at || index < at) return;
  bufferStart_ = reinterpret_cast<std::uintptr_t>(context);
  bufferEnd_ = bufferStart_ + static_cast<std::size_t>(size);
  bufferOffset_ = index - at;
}

}  // namespace tovin
