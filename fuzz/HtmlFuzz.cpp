#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodePages.h"
#include "formats/markup/HtmlParser.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Utf.h"

namespace {

// Checks what the HTML parser promises while recording its events: no namespace declarations
// among the attributes, every start ended in order and nothing open at the end, text in well-formed
// UTF-8, nothing after a stop.
class Checker : public tovin::MarkupHandler {
 public:
  explicit Checker(long stopAt) : stopAt_(stopAt) {}

  void StartElement(std::string_view name, const char** attributes) override {
    Event();
    Require(!name.empty());
    open_.emplace_back(name);
    record += '<';
    record += name;
    for (const char** a = attributes; *a; a += 2) {
      std::string_view attribute = a[0];
      bool declaration = attribute == "xmlns" || (attribute.starts_with("xmlns:") &&
                                                  attribute.find('|') == std::string_view::npos);
      Require(!attribute.empty() && !declaration && a[1]);
      record += ' ';
      record += attribute;
      record += '=';
      record += a[1];
      Utf8(a[1]);
    }
    record += '>';
  }
  void EndElement(std::string_view name) override {
    Event();
    Require(!open_.empty() && open_.back() == name);
    open_.pop_back();
    record += "</>";
  }
  void Text(std::string_view text) override {
    Event();
    Require(!text.empty() && !open_.empty());
    Utf8(text);
    record += text;
  }

  void Finish(bool stopped) { Require(stopped || open_.empty()); }

  tovin::HtmlParser* parser = nullptr;
  std::string record;

 private:
  static void Require(bool holds) {
    if (!holds) std::abort();
  }
  static void Utf8(std::string_view text) { Require(tovin::ToUtf8(tovin::FromUtf8(text)) == text); }
  void Event() {
    Require(!stopped_);
    if (++events_ == stopAt_) {
      stopped_ = true;
      parser->Stop();
    }
  }

  long stopAt_;
  long events_ = 0;
  bool stopped_ = false;
  std::vector<std::string> open_;
};

std::string Parse(const std::uint8_t* data, std::size_t size, std::string_view encoding,
                  std::size_t piece, long stopAt) {
  Checker checker(stopAt);
  tovin::HtmlParser parser(checker);
  checker.parser = &parser;
  parser.SetEncoding(encoding);
  bool read = true;
  for (std::size_t at = 0; read; at += piece) {
    std::size_t count = std::min(piece, size - std::min(at, size));
    bool last = at + count >= size;
    read = parser.Feed(data + std::min(at, size), count, last) && !last;
  }
  checker.Finish(stopAt > 0);
  return parser.Error() + checker.record;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tovin::fuzz::PrepareFuzzing();
  return 0;
}

// The first byte picks the size of the pieces the document is fed in, the second the encoding
// (a code page of the table by name, UTF-8, or what the document says), the third the event a
// handler stops at; the rest is the document. Fed whole and in pieces, it gives the same events.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::size_t piece = std::size_t{1} << (data[0] % 13);
  std::string encoding;
  if (data[1] % 4 == 0) {
    encoding = tovin::ToUtf8(*tovin::CodePageName(data[1] / 4 % tovin::CodePageCount()));
  } else if (data[1] % 4 == 1) {
    encoding = "utf-8";
  }
  const std::uint8_t* document = data + 3;
  size -= 3;
  std::string whole = Parse(document, size, encoding, size + 1, 0);
  if (Parse(document, size, encoding, piece, 0) != whole) std::abort();
  if (data[2]) Parse(document, size, encoding, piece, data[2] * 3L);
  return 0;
}
