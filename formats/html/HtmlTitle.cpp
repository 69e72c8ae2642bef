/*
 * Feeds a document block by block to the HTML parser, whose callbacks gather the title's text and
 * set a flag that ends the loop. The end of the title or the start of the body sets it, whichever
 * comes first, so the rest of the page is not read.
 */
#include "formats/html/HtmlTitle.h"

#include <algorithm>
#include <vector>

#include "formats/epub/DocumentSource.h"
#include "formats/markup/HtmlParser.h"
#include "formats/markup/MarkupHandler.h"
#include "formats/markup/SmallXml.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

class TitleReader final : public MarkupHandler {
 public:
  void Attach(HtmlParser& parser) { parser_ = &parser; }

  void StartElement(std::string_view name, const char**) override {
    std::string_view local = LocalPart(name);
    if (local == "title") inside_ = true;
    if (local != "body") return;
    done_ = true;
    parser_->Stop();
  }
  void EndElement(const char* name) override {
    if (!inside_ || LocalPart(name) != "title") return;
    inside_ = false;
    done_ = true;
    parser_->Stop();
  }
  void Text(std::string_view text) override {
    // The length is checked before the append, so the last piece may carry the title past 4096
    // bytes.
    if (inside_ && title_.size() < 4096) title_.append(text);
  }
  bool Done() const { return done_; }

  std::u16string Title() const {
    std::u16string title;
    bool space = false;
    for (char16_t c : FromUtf8(title_)) {
      if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
        // A space is only noted here and written before the next character, so "  A \n B " gives
        // "A B".
        space = !title.empty();
        continue;
      }
      if (space) title += u' ';
      space = false;
      title += c;
    }
    return title;
  }

 private:
  HtmlParser* parser_ = nullptr;
  std::string title_;
  bool inside_ = false;
  bool done_ = false;
};

}  // namespace

std::u16string ReadHtmlTitle(DocumentSource& source) {
  TitleReader reader;
  HtmlParser parser(reader);
  // Must come before Feed: the callbacks use the parser pointer unchecked.
  reader.Attach(parser);
  parser.SetEncoding(source.ItemEncoding(0));
  std::vector<std::uint8_t> block(static_cast<std::size_t>(source.BlockSizeOf()));
  std::uint32_t size = std::min(source.ItemSize(0), kMaxHead);
  source.Seek(source.ItemBase(0));
  for (std::uint32_t done = 0; !reader.Done();) {
    int got = done < size ? source.ReadBlock(block.data()) : 0;
    done += static_cast<std::uint32_t>(std::max(got, 0));
    // An empty document still gets one Feed of no bytes, marked last.
    bool last = got <= 0 || done >= size;
    if (!parser.Feed(block.data(), static_cast<std::size_t>(std::max(got, 0)), last) || last) break;
  }
  return reader.Title();
}

}  // namespace tovin
