#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "formats/markup/CdataUnwrapper.h"
#include "formats/markup/HtmlInputDecoder.h"
#include "formats/markup/MarkupHandler.h"
#include "formats/markup/StringViewHash.h"

struct _xmlError;
struct _xmlParserCtxt;

namespace tovin {

// A document that is not well-formed XML read as HTML, its events handed to a MarkupHandler as
// the XML reader would give them for the same document written as well-formed XHTML: elements
// "http://www.w3.org/1999/xhtml|p" (a prefixed one in the namespace its prefix declares),
// attributes lower-case with epub:, xlink: and xml: names expanded, no xmlns declarations, text
// in UTF-8 with every character reference replaced, and every element that starts ends, in order,
// closed where HTML closes it or at the end of the document.
//
// libxml2's HTML push parser rather than gumbo: it is already a well-kept Debian library with a
// push parser, encodings and the HTML entities, and no second tree to walk. libxml2 is only ever
// handed UTF-8 (HtmlInputDecoder) with its CDATA sections unwrapped (CdataUnwrapper), in pieces of
// a fixed size, so how the caller splits the bytes never changes the events. Nothing is loaded
// from outside the document, nothing is printed, libxml2's own limits hold (never its huge mode),
// and the open elements cost memory in proportion to the input. One parser per thread.
class HtmlParser {
 public:
  explicit HtmlParser(MarkupHandler& handler);
  ~HtmlParser();
  HtmlParser(const HtmlParser&) = delete;
  HtmlParser& operator=(const HtmlParser&) = delete;

  // Before the first Feed: the encoding the caller knows (declared or forced); empty lets the
  // document say (byte-order mark, XML declaration, meta charset, else UTF-8).
  void SetEncoding(std::string_view name);
  // Parses the next bytes; last ends the document. False only when the parse cannot go on (an
  // encoding that cannot be read, no memory), which Error() words; errors of HTML are mended.
  // A handler's exception stops the parse and is rethrown here.
  bool Feed(const std::uint8_t* bytes, std::size_t count, bool last);
  // From a handler: no further events.
  void Stop();
  std::string Error() const { return error_; }
  // From a handler's Text: where the text lies in the bytes fed, when it is those very bytes (a
  // UTF-8 document read unchanged so far, text with no reference in it); false otherwise.
  bool TextOffset(std::string_view text, std::uint64_t& offset) const;

 private:
  struct Open {
    const std::string* tag;       // as libxml2 names it
    const std::string* expanded;  // as the handler was given it
    std::size_t bindings;         // namespace declarations it made
  };

  static void OnStart(void* self, const unsigned char* name, const unsigned char** attributes);
  static void OnEnd(void* self, const unsigned char* name);
  static void OnText(void* self, const unsigned char* text, int length);
  static void OnError(void* self, _xmlError* error);

  template <typename Event>
  void Guard(Event event);
  void Start(std::string_view tag, const unsigned char** attributes);
  void End(std::string_view tag);
  void CloseTo(std::size_t depth);
  bool Push(bool last);
  const std::string* Intern(std::string_view text);
  std::optional<std::string_view> Namespace(std::string_view prefix) const;

  MarkupHandler& handler_;
  std::string encoding_;
  std::optional<HtmlInputDecoder> decoder_;
  CdataUnwrapper cdata_;
  std::string decoded_;
  _xmlParserCtxt* context_ = nullptr;
  std::string pending_;
  std::exception_ptr failure_;
  bool stopped_ = false;
  bool failed_ = false;
  std::string error_;
  std::vector<Open> open_;
  std::vector<std::pair<std::string, std::string>> bindings_;
  std::unordered_set<std::string, StringViewHash, std::equal_to<>> names_;
  std::string expanded_;
  std::vector<std::string> attributeText_;
  std::vector<const char*> attributes_;
};

}  // namespace tovin
