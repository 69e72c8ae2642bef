#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/CodePages.h"

struct UConverter;

namespace tovin {

// The bytes of an HTML document turned into UTF-8 as they arrive, whatever splits them. The
// encoding is the one the caller names, or else the one the document says: a byte-order mark, or
// within its first 1024 bytes an XML declaration or a meta charset; else UTF-8. Single-byte code
// pages of the code-page table read through their own byte tables, exactly as the XML reader
// reads them; other encodings through ICU. Bytes that are not UTF-8 in a UTF-8 document read as
// windows-1252, a U+0000 as U+FFFD, and a byte-order mark at the start is dropped: what comes out
// is always well-formed UTF-8.
class HtmlInputDecoder {
 public:
  // An empty name lets the document say.
  explicit HtmlInputDecoder(std::string_view name);
  ~HtmlInputDecoder();
  HtmlInputDecoder(const HtmlInputDecoder&) = delete;
  HtmlInputDecoder& operator=(const HtmlInputDecoder&) = delete;

  // Appends the UTF-8 of the bytes to out; last ends the document. False when the named encoding
  // cannot be read or ICU fails, which Error() words.
  bool Decode(const std::uint8_t* bytes, std::size_t count, bool last, std::string& out);
  const std::string& Error() const { return error_; }
  // Whether anything given out so far differs from the bytes that came in: another encoding, a
  // byte-order mark dropped, a byte replaced.
  bool Altered() const { return altered_; }

 private:
  enum class Mode { Undecided, Utf8, Table, Icu, Failed };

  bool Choose(std::string_view name);
  void Sniff();
  void DecodeUtf8(std::string_view bytes, bool last, std::string& out);
  void DecodeTable(std::string_view bytes, std::string& out);
  bool DecodeIcu(std::string_view bytes, bool last, std::string& out);
  void Append(char32_t c, std::string& out);

  Mode mode_ = Mode::Undecided;
  std::string name_;
  // The first bytes while the document has not said its encoding; the start of a UTF-8 sequence
  // cut by the end of the last piece.
  std::string held_;
  const ByteToWide* table_ = nullptr;
  const ByteToWide* fallback_ = nullptr;
  UConverter* converter_ = nullptr;
  char16_t highSurrogate_ = 0;
  bool atStart_ = true;
  bool altered_ = false;
  std::string error_;
};

}  // namespace tovin
