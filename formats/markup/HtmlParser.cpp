#include "formats/markup/HtmlParser.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace tovin {

namespace {

constexpr std::string_view kXhtml = "http://www.w3.org/1999/xhtml";
// libxml2 is handed the text in pieces of this size whatever the caller's pieces are.
constexpr std::size_t kChunk = 4096;
// The most bytes of the caller's decoded at once.
constexpr std::size_t kSlice = 64 * 1024;

// The namespaces of the prefixes EPUB documents use, for a document that uses them undeclared.
std::optional<std::string_view> KnownNamespace(std::string_view prefix) {
  if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
  if (prefix == "epub") return "http://www.idpf.org/2007/ops";
  if (prefix == "xlink") return "http://www.w3.org/1999/xlink";
  return std::nullopt;
}

// A name's prefix and local name; no prefix when either would be empty.
std::pair<std::string_view, std::string_view> SplitPrefix(std::string_view name) {
  std::size_t colon = name.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == name.size()) return {{}, name};
  return {name.substr(0, colon), name.substr(colon + 1)};
}

std::string_view View(const unsigned char* text) {
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

void IgnoreMessage(void*, const char*, ...) {}

// While the parser runs, messages raised where libxml2 has no parser context at hand go to the
// parser too (the thread's own handler is put back afterwards), so nothing reaches stderr.
class ErrorScope {
 public:
  ErrorScope(void* parser, xmlStructuredErrorFunc handler)
      : handler_(xmlStructuredError), context_(xmlStructuredErrorContext) {
    xmlSetStructuredErrorFunc(parser, handler);
  }
  ~ErrorScope() { xmlSetStructuredErrorFunc(context_, handler_); }
  ErrorScope(const ErrorScope&) = delete;
  ErrorScope& operator=(const ErrorScope&) = delete;

 private:
  xmlStructuredErrorFunc handler_;
  void* context_;
};

}  // namespace

HtmlParser::HtmlParser(MarkupHandler& handler) : handler_(handler) {
  static std::once_flag initialized;
  std::call_once(initialized, [] { xmlInitParser(); });
}

HtmlParser::~HtmlParser() {
  if (context_) htmlFreeParserCtxt(context_);
}

void HtmlParser::SetEncoding(std::string_view name) {
  if (!decoder_) encoding_ = name;
}

template <typename Event>
void HtmlParser::Guard(Event event) {
  if (stopped_) return;
  try {
    event();
  } catch (...) {
    failure_ = std::current_exception();
    Stop();
  }
}

// libxml2 is not halted from inside its own callback: the rest of the piece it is reading is
// parsed with its events dropped, and it is handed no more.
void HtmlParser::Stop() { stopped_ = true; }

void HtmlParser::OnStart(void* self, const unsigned char* name, const unsigned char** attributes) {
  auto* parser = static_cast<HtmlParser*>(self);
  parser->Guard([&] { parser->Start(View(name), attributes); });
}

void HtmlParser::OnEnd(void* self, const unsigned char* name) {
  auto* parser = static_cast<HtmlParser*>(self);
  parser->Guard([&] { parser->End(View(name)); });
}

void HtmlParser::OnText(void* self, const unsigned char* text, int length) {
  auto* parser = static_cast<HtmlParser*>(self);
  if (parser->open_.empty() || length <= 0) return;
  parser->Guard([&] {
    parser->handler_.Text(
        std::string_view(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)));
  });
}

// Every message is dropped; running out of memory is the one that ends the parse.
void HtmlParser::OnError(void* self, _xmlError* error) {
  if (!self || !error || error->code != XML_ERR_NO_MEMORY) return;
  auto* parser = static_cast<HtmlParser*>(self);
  parser->failed_ = true;
  parser->error_ = "out of memory";
}

// libxml2 calls back on text it has just read: its input ends the text there, at the offset of
// what it has consumed, unless it was copied from elsewhere or changed on the way.
bool HtmlParser::TextOffset(std::string_view text, std::uint64_t& offset) const {
  if (!context_ || !context_->input || !decoder_ || decoder_->Altered() || cdata_.Altered())
    return false;
  const xmlParserInput& input = *context_->input;
  if (!input.base || !input.cur || static_cast<std::size_t>(input.cur - input.base) < text.size())
    return false;
  const unsigned char* start = input.cur - text.size();
  if (std::memcmp(start, text.data(), text.size()) != 0) return false;
  offset = input.consumed + static_cast<std::uint64_t>(start - input.base);
  return true;
}

const std::string* HtmlParser::Intern(std::string_view text) {
  auto known = names_.find(text);
  if (known != names_.end()) return &*known;
  return &*names_.emplace(text).first;
}

std::optional<std::string_view> HtmlParser::Namespace(std::string_view prefix) const {
  for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it)
    if (it->first == prefix) return it->second;
  return std::nullopt;
}

void HtmlParser::Start(std::string_view tag, const unsigned char** attributes) {
  std::size_t bindings = 0;
  for (const unsigned char** a = attributes; a && a[0]; a += 2) {
    std::string_view name = View(a[0]);
    if (name == "xmlns" || (name.starts_with("xmlns:") && name.size() > 6)) {
      bindings_.emplace_back(name.substr(std::min(name.size(), std::size_t{6})), View(a[1]));
      ++bindings;
    }
  }
  // A prefixed element is in the namespace its prefix declares, else in XHTML; one without a
  // prefix in the default namespace declared around it, else in XHTML (none when declared empty).
  auto [tagPrefix, tagLocal] = SplitPrefix(tag);
  std::optional<std::string_view> declared = Namespace(tagPrefix);
  std::string_view uri = declared && (tagPrefix.empty() || !declared->empty()) ? *declared : kXhtml;
  // Built where the last one was: most names are met before and interned already.
  expanded_.assign(uri);
  if (!uri.empty()) expanded_ += '|';
  expanded_ += tagLocal;

  attributeText_.clear();
  for (const unsigned char** a = attributes; a && a[0]; a += 2) {
    std::string_view name = View(a[0]);
    if (name == "xmlns" || name.starts_with("xmlns:")) continue;
    auto [prefix, local] = SplitPrefix(name);
    std::optional<std::string_view> space;
    if (!prefix.empty()) {
      space = Namespace(prefix);
      if (!space || space->empty()) space = KnownNamespace(prefix);
    }
    attributeText_.push_back(space ? std::string(*space) + '|' + std::string(local)
                                   : std::string(name));
    attributeText_.emplace_back(View(a[1]));
  }
  attributes_.clear();
  for (const std::string& text : attributeText_) attributes_.push_back(text.c_str());
  attributes_.push_back(nullptr);

  open_.push_back({Intern(tag), Intern(expanded_), bindings});
  handler_.StartElement(*open_.back().expanded, attributes_.data());
}

void HtmlParser::End(std::string_view tag) {
  for (std::size_t depth = open_.size(); depth > 0; --depth) {
    if (*open_[depth - 1].tag == tag) {
      CloseTo(depth - 1);
      return;
    }
  }
}

// Ends the open elements down to depth, innermost first.
void HtmlParser::CloseTo(std::size_t depth) {
  while (open_.size() > depth && !stopped_) {
    Open element = open_.back();
    open_.pop_back();
    bindings_.resize(bindings_.size() - element.bindings);
    handler_.EndElement(element.expanded->c_str());
  }
}

bool HtmlParser::Push(bool last) {
  if (!context_) {
    htmlSAXHandler sax{};
    sax.startElement = OnStart;
    sax.endElement = OnEnd;
    sax.characters = OnText;
    sax.ignorableWhitespace = OnText;
    // Script and style text, which XML gives as text.
    sax.cdataBlock = OnText;
    sax.warning = IgnoreMessage;
    sax.error = IgnoreMessage;
    sax.fatalError = IgnoreMessage;
    sax.initialized = XML_SAX2_MAGIC;
    sax.serror = OnError;
    context_ = htmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
    if (!context_) {
      failed_ = true;
      error_ = "out of memory";
      return false;
    }
    // The text is UTF-8 whatever the document says; no network; errors are mended, not shown.
    htmlCtxtUseOptions(context_, HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_IGNORE_ENC |
                                     HTML_PARSE_NODEFDTD);
  }
  std::size_t offset = 0;
  while (!stopped_ && !failed_) {
    std::size_t left = pending_.size() - offset;
    if (left < kChunk && !last) break;
    std::size_t size = std::min(left, kChunk);
    // A piece ends after a tag where it can: libxml2's push parser, resuming its search for the
    // end of a tag cut between two pieces, may never find it and holds the rest of the document.
    if (size < left) {
      std::size_t tagEnd = std::string_view(pending_.data() + offset, size).rfind('>');
      if (tagEnd != std::string_view::npos) size = tagEnd + 1;
    }
    bool end = last && size == left;
    htmlParseChunk(context_, pending_.data() + offset, static_cast<int>(size), end);
    offset += size;
    if (end) break;
  }
  pending_.erase(0, offset);
  return !failed_;
}

bool HtmlParser::Feed(const std::uint8_t* bytes, std::size_t count, bool last) {
  if (stopped_ || failed_) return !failed_;
  if (!decoder_) decoder_.emplace(encoding_);
  ErrorScope scope(this, OnError);
  // A slice at a time, so that the text waiting for libxml2 stays small however much comes.
  std::size_t at = 0;
  do {
    std::size_t size = std::min(count - at, kSlice);
    bool end = last && at + size == count;
    if (!decoder_->Decode(bytes + at, size, end, decoded_)) {
      failed_ = true;
      error_ = decoder_->Error();
      return false;
    }
    cdata_.Unwrap(decoded_, end, pending_);
    decoded_.clear();
    Push(end);
    at += size;
  } while (at < count && !stopped_ && !failed_);
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  if (failed_) return false;
  if (last) {
    Guard([&] { CloseTo(0); });
    stopped_ = true;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }
  return true;
}

}  // namespace tovin
