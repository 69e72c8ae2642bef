/*
 * Turns a document's bytes, handed to Decode in pieces, into UTF-8 appended to the caller's
 * string. The encoding is settled once: from the name given at construction, or else by Sniff, for
 * which bytes are held back until enough have come or the last piece is in. After that each piece
 * goes to the decoder mode_ selects, and what a piece leaves unfinished waits in held_, the ICU
 * converter or highSurrogate_, so pieces must come in order and the final one must say it is last.
 * Once decoding has failed, later calls return false too.
 */
#include "formats/markup/HtmlInputDecoder.h"

#include <unicode/ucnv.h>

#include "core/TextHelpers.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

// How much of its start a document has to say its encoding in, as browsers look.
constexpr std::size_t kSniffBytes = 1024;
constexpr char32_t kReplacement = 0xFFFD;

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// The value after key= in a lower-cased tag, quoted or not; empty when there is none.
std::string ValueAfter(std::string_view tag, std::string_view key) {
  std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return {};
  std::size_t i = at + key.size();
  while (i < tag.size() && IsSpace(tag[i])) ++i;
  if (i >= tag.size() || tag[i] != '=') return {};
  ++i;
  while (i < tag.size() && IsSpace(tag[i])) ++i;
  char quote = i < tag.size() && (tag[i] == '"' || tag[i] == '\'') ? tag[i++] : 0;
  std::size_t start = i;
  // In content="text/html; charset=utf-8" the quote opened before the key, so quote is 0 here and
  // the value has to end at any quote mark as well: utf-8.
  while (i < tag.size() && tag[i] != quote && !IsSpace(tag[i]) && tag[i] != ';' && tag[i] != '>' &&
         tag[i] != '/' && tag[i] != '"' && tag[i] != '\'')
    ++i;
  return std::string(tag.substr(start, i - start));
}

// The encoding an XML declaration or a meta element of the document's start names.
std::string DeclaredEncoding(std::string_view head) {
  std::string lower = AsciiLower(head);
  std::string_view text = lower;
  if (text.starts_with("<?xml")) {
    std::string name = ValueAfter(text.substr(0, text.find("?>")), "encoding");
    if (!name.empty()) return name;
  }
  for (std::size_t at = text.find("<meta"); at != std::string_view::npos;
       at = text.find("<meta", at + 5)) {
    // With no closing > the count wraps to a huge number and substr takes the rest of the head.
    std::string name = ValueAfter(text.substr(at, text.find('>', at) - at), "charset");
    if (!name.empty()) return name;
  }
  return {};
}

}  // namespace

HtmlInputDecoder::HtmlInputDecoder(std::string_view name) : name_(name) {
  fallback_ = tovin::DecodeTable(FindCodePage(1252));
}

HtmlInputDecoder::~HtmlInputDecoder() {
  if (converter_) ucnv_close(converter_);
}

// Tries the built-in UTF-8 decoder first, then a table of one character per byte, then ICU; when
// all refuse, error_ says so and mode_ stays as it was.
bool HtmlInputDecoder::Choose(std::string_view name) {
  std::string lower = AsciiLower(name);
  if (lower == "utf-8" || lower == "utf8") {
    mode_ = Mode::Utf8;
    return true;
  }
  int index = FindCodePageByName(FromUtf8(name));
  if (index >= 0) {
    if (CodePageNumber(index) == 65001) {
      mode_ = Mode::Utf8;
      return true;
    }
    table_ = ByteTable(index);
    if (!table_) table_ = tovin::DecodeTable(index);
    if (table_) {
      mode_ = Mode::Table;
      return true;
    }
  }
  // Multi-byte and stateful encodings; a display name of the table by its number.
  std::string names[] = {std::string(name),
                         index >= 0 ? "cp" + std::to_string(CodePageNumber(index)) : std::string()};
  for (const std::string& candidate : names) {
    if (candidate.empty()) continue;
    UErrorCode status = U_ZERO_ERROR;
    converter_ = ucnv_open(candidate.c_str(), &status);
    if (U_SUCCESS(status) && converter_) {
      mode_ = Mode::Icu;
      return true;
    }
    if (converter_) ucnv_close(converter_);
    // Null again, so that the destructor does not close the converter a second time.
    converter_ = nullptr;
  }
  error_ = "the encoding \"" + std::string(name) + "\" cannot be read";
  return false;
}

void HtmlInputDecoder::Sniff() {
  std::string_view head = std::string_view(held_).substr(0, kSniffBytes);
  // The mark stays in the bytes; if it comes out decoded as U+FEFF, Decode removes it. A UTF-8
  // mark below outweighs whatever encoding the document declares.
  if (head.starts_with("\xFF\xFE") && Choose("UTF-16LE")) return;
  if (head.starts_with("\xFE\xFF") && Choose("UTF-16BE")) return;
  if (!head.starts_with("\xEF\xBB\xBF")) {
    std::string declared = DeclaredEncoding(head);
    // A document that says it is UTF-16 in ASCII bytes is not.
    if (!declared.empty() && !declared.starts_with("utf-16") && !declared.starts_with("utf-32") &&
        Choose(declared))
      return;
  }
  // A refused declaration has left its message behind, but reading goes on as UTF-8.
  error_.clear();
  mode_ = Mode::Utf8;
}

void HtmlInputDecoder::Append(char32_t c, std::string& out) {
  AppendUtf8(out, c == 0 ? kReplacement : c);
}

void HtmlInputDecoder::DecodeUtf8(std::string_view bytes, bool last, std::string& out) {
  std::string joined;
  // The start of a sequence cut off by the end of the last piece goes before this one; joined owns
  // the bytes that the view then points to.
  if (!held_.empty()) {
    joined = std::move(held_);
    held_.clear();
    joined.append(bytes);
    bytes = joined;
  }
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead < 0x80) {
      std::size_t run = i;
      auto ascii = [&](std::size_t at) {
        auto byte = static_cast<std::uint8_t>(bytes[at]);
        return byte != 0 && byte < 0x80;
      };
      while (run < bytes.size() && ascii(run)) ++run;
      if (run == i) {
        Append(kReplacement, out);
        altered_ = true;
        ++run;
      } else {
        out.append(bytes.substr(i, run - i));
      }
      i = run;
      continue;
    }
    // The length of the sequence and the range of its second byte (well-formed UTF-8 only).
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      // These limits shut out longer forms of shorter sequences (E0 80, F0 80), surrogates (ED A0)
      // and values above U+10FFFF (F4 90). Any other lead byte leaves length 0 and is treated as
      // malformed.
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    std::size_t k = 1;
    for (; length && k < length && i + k < bytes.size(); ++k) {
      auto next = static_cast<std::uint8_t>(bytes[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) break;
    }
    if (length && k == length) {
      out.append(bytes.substr(i, length));
      i += length;
    } else if (length && i + k == bytes.size() && !last) {
      // All bytes so far fit, so the rest may be in the next piece: C3 at the end waits for A9 to
      // make é. In the last piece nothing can follow and the bytes are taken one by one below.
      held_.assign(bytes.substr(i));
      return;
    } else {
      // A byte that fits no sequence is read as Windows-1252, E9 before a space giving é. Only the
      // lead is consumed, so the bytes after it are tried afresh, each as a possible start.
      Append((*fallback_)[lead], out);
      altered_ = true;
      ++i;
    }
  }
}

void HtmlInputDecoder::DecodeTable(std::string_view bytes, std::string& out) {
  for (char byte : bytes) Append((*table_)[static_cast<std::uint8_t>(byte)], out);
}

bool HtmlInputDecoder::DecodeIcu(std::string_view bytes, bool last, std::string& out) {
  const char* source = bytes.data();
  const char* limit = source + bytes.size();
  UChar units[1024];
  for (;;) {
    UChar* target = units;
    // Reset for each round, since ICU does nothing when handed a failure status, and a full buffer
    // is reported as one. The converter has moved source on, so the next round continues from
    // there.
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter_, &target, units + std::size(units), &source, limit, nullptr, last,
                   &status);
    for (const UChar* unit = units; unit < target; ++unit) {
      char16_t c = *unit;
      bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
      if (low && highSurrogate_) {
        // D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The high half is kept in
        // a member because its partner may come in the next buffer or piece.
        Append(0x10000 + ((char32_t(highSurrogate_) - 0xD800) << 10) + (c - 0xDC00), out);
        highSurrogate_ = 0;
        continue;
      }
      // The high half waiting had no partner and is replaced; the current unit is then judged on
      // its own.
      if (highSurrogate_) Append(kReplacement, out);
      highSurrogate_ = high ? c : 0;
      if (!high) Append(low ? kReplacement : c, out);
    }
    if (status == U_BUFFER_OVERFLOW_ERROR) continue;
    if (U_FAILURE(status)) {
      error_ = std::string("the text cannot be decoded: ") + u_errorName(status);
      return false;
    }
    break;
  }
  if (last && highSurrogate_) {
    Append(kReplacement, out);
    highSurrogate_ = 0;
  }
  return true;
}

bool HtmlInputDecoder::Decode(const std::uint8_t* bytes, std::size_t count, bool last,
                              std::string& out) {
  std::string_view piece(reinterpret_cast<const char*>(bytes), bytes ? count : 0);
  std::string head;
  if (mode_ == Mode::Undecided) {
    if (!name_.empty()) {
      if (!Choose(name_)) mode_ = Mode::Failed;
    } else {
      held_.append(piece);
      if (held_.size() < kSniffBytes && !last) return true;
      Sniff();
      // held_ must be empty before decoding, or DecodeUtf8 would put the same bytes in front
      // again. The local head keeps them alive for piece.
      head = std::move(held_);
      held_.clear();
      piece = head;
    }
  }
  std::size_t start = out.size();
  if (mode_ == Mode::Table || mode_ == Mode::Icu) altered_ = true;
  switch (mode_) {
    case Mode::Utf8:
      DecodeUtf8(piece, last, out);
      break;
    case Mode::Table:
      DecodeTable(piece, out);
      break;
    case Mode::Icu:
      if (!DecodeIcu(piece, last, out)) mode_ = Mode::Failed;
      break;
    case Mode::Undecided:
    case Mode::Failed:
      break;
  }
  if (mode_ == Mode::Failed) return false;
  // Checked once, at the first output, not the first call, which may yield nothing. A UTF-8 mark
  // split between pieces is still seen whole, since DecodeUtf8 holds its first bytes back.
  if (atStart_ && out.size() > start) {
    if (std::string_view(out).substr(start).starts_with("\xEF\xBB\xBF")) {
      out.erase(start, 3);
      altered_ = true;
    }
    atStart_ = false;
  }
  return true;
}

}  // namespace tovin
