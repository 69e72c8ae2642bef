/*
 * Reads a book's title data and its cover in two separate passes from the start of the file, each
 * with its own parser and handler. The first collects the fields of the title-info and the id of
 * the cover picture, and stops the parser when the description ends. The second takes that id,
 * gathers the base64 text of the matching binary and decodes it through a PictureStream. Each
 * handler ends the parse itself once it has what it needs.
 */
#include "formats/fictionbook/FictionBookMetadata.h"

#include <string>
#include <vector>

#include "core/BufferedFile.h"
#include "formats/fictionbook/PictureStream.h"
#include "formats/markup/MarkupHandler.h"
#include "formats/markup/SmallXml.h"
#include "formats/markup/XmlParser.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

constexpr int kPieceBytes = 64 << 10;
// A description beyond this is not read on: the library must stay quick on hostile books.
constexpr std::uint32_t kMaxDescriptionBytes = 8u << 20;
// A UTF-8 character takes at most four bytes, so the cap leaves room for kMaxMetadataText
// characters of any script.
constexpr std::size_t kMaxFieldBytes = 4 * kMaxMetadataText;

// Feeds the file to the parser from its start until the handler stops it, the data end or the
// parse fails; at most limit bytes.
void ParseFile(BufferedFile& file, XmlParser& parser, std::uint32_t limit) {
  file.Seek(0);
  std::uint32_t fed = 0;
  while (fed < limit) {
    void* buffer = parser.Buffer(kPieceBytes);
    if (!buffer) return;
    const int got = file.Read(buffer, kPieceBytes);
    fed += static_cast<std::uint32_t>(std::max(got, 0));
    // A short read means the data has ended, and reaching the limit is treated the same way, so
    // the parser is told that this piece is the last. A complaint about the document being cut off
    // there is dropped: the handler already holds what was read.
    const bool last = got < kPieceBytes || fed >= limit;
    if (parser.Parse(std::max(got, 0), last) != XmlParser::Result::Parsed || last) return;
  }
}

// Tracks where the parse stands by depth and a few flags, and gathers the text of one field at a
// time. Attach must come before the parse, since the handlers use the parser without testing for
// it.
class DescriptionReader final : public MarkupHandler {
 public:
  explicit DescriptionReader(BookMetadata& out) : out_(out) {}
  void Attach(XmlParser& parser) { parser_ = &parser; }
  bool IsFictionBook() const { return fictionBook_; }

  void StartElement(std::string_view name, const char** attributes) override {
    const std::string_view local = LocalPart(name);
    if (!root_) {
      root_ = true;
      fictionBook_ = local == "FictionBook";
      if (!fictionBook_) return parser_->Stop();
    }
    ++depth_;
    if (local == "description") description_ = true;
    if (!description_) {
      // The description stands first; a body before it means the book has none.
      if (local == "body") parser_->Stop();
      return;
    }
    // With FictionBook at depth 1 and description at 2, title-info is at 3. Elements outside it
    // are passed over, so a like-named field elsewhere in the description is not picked up.
    if (local == "title-info") titleInfo_ = depth_;
    if (!titleInfo_) return;
    if (local == "author") {
      inAuthor_ = true;
      nameParts_.clear();
      nickname_.clear();
    } else if (local == "sequence" && out_.series.empty()) {
      if (const char* series = FindAttribute(attributes, "name"))
        out_.series = MetadataText(FromUtf8(series));
      if (const char* number = FindAttribute(attributes, "number"))
        out_.seriesNumber = MetadataText(FromUtf8(number));
    } else if (local == "image" && inCoverpage_ && out_.cover.empty()) {
      // Attributes come as name and value pairs ended by a null. The local part is compared
      // because href carries a namespace, and a link such as "#cover.jpg" is kept as "cover.jpg",
      // the form in which a binary states its id.
      for (int k = 0; attributes[k]; k += 2)
        if (LocalPart(attributes[k]) == "href") {
          std::string_view href = attributes[k + 1];
          if (href.starts_with('#')) href.remove_prefix(1);
          out_.cover = MetadataText(FromUtf8(href));
        }
    } else if (local == "coverpage") {
      inCoverpage_ = true;
    }
    if (local == "book-title" || local == "lang" || local == "first-name" ||
        local == "middle-name" || local == "last-name" || local == "nickname") {
      field_ = local;
      text_.clear();
    }
  }

  void EndElement(const char* name) override {
    const std::string_view local = LocalPart(name);
    // A field ends only at its own end tag, so text inside nested markup is gathered with it.
    if (!field_.empty() && local == field_) EndField();
    if (local == "author" && inAuthor_) EndAuthor();
    if (local == "coverpage") inCoverpage_ = false;
    // This must be tested before the depth is lowered, as the end tag still belongs to the depth
    // its start tag recorded.
    if (titleInfo_ == depth_ && local == "title-info") titleInfo_ = 0;
    --depth_;
    if (local == "description") parser_->Stop();
  }

  void Text(std::string_view text) override {
    // The size is tested before appending, so the text can pass the cap by one piece.
    if (!field_.empty() && text_.size() < kMaxFieldBytes) text_.append(text);
  }

 private:
  // The first title and language that are not empty win. Name parts count only inside an author,
  // so the same elements under another person, such as a translator, are dropped here.
  void EndField() {
    std::u16string text = MetadataText(FromUtf8(text_));
    if (field_ == "book-title" && out_.title.empty())
      out_.title = std::move(text);
    else if (field_ == "lang" && out_.language.empty())
      out_.language = std::move(text);
    else if (field_ == "nickname")
      nickname_ = std::move(text);
    else if (inAuthor_ && !text.empty())
      nameParts_.push_back(std::move(text));
    field_.clear();
  }

  // Joins the parts in document order with single spaces: "A" and "B" give "A B". The nickname
  // stands in only when there are no parts, and an author with neither is left out.
  void EndAuthor() {
    inAuthor_ = false;
    std::u16string name;
    for (const std::u16string& part : nameParts_) name += (name.empty() ? u"" : u" ") + part;
    if (name.empty()) name = nickname_;
    if (!name.empty() && out_.authors.size() < kMaxAuthors)
      out_.authors.push_back(MetadataText(name));
  }

  BookMetadata& out_;
  XmlParser* parser_ = nullptr;
  int depth_ = 0;
  int titleInfo_ = 0;  // the depth of the open title-info, 0 outside
  bool root_ = false;
  bool fictionBook_ = false;
  bool description_ = false;
  bool inAuthor_ = false;
  bool inCoverpage_ = false;
  std::string field_;
  std::string text_;
  std::vector<std::u16string> nameParts_;
  std::u16string nickname_;
};

// Collects the base64 text of the binary of one id.
class BinaryReader final : public MarkupHandler {
 public:
  BinaryReader(std::string id, std::size_t limit) : id_(std::move(id)), limit_(limit) {}
  void Attach(XmlParser& parser) { parser_ = &parser; }
  const std::u16string& Text() const { return text_; }
  bool Complete() const { return complete_; }

  void StartElement(std::string_view name, const char** attributes) override {
    if (LocalPart(name) != "binary") return;
    const char* id = FindAttribute(attributes, "id");
    // Set anew at each binary, so one without an id or with another id is passed over.
    inside_ = id && id_ == id;
  }
  void EndElement(const char* name) override {
    if (!inside_ || LocalPart(name) != "binary") return;
    complete_ = true;
    parser_->Stop();
  }
  void Text(std::string_view text) override {
    if (!inside_) return;
    // ReadCover sets the limit: for a picture of up to 3000 bytes it allows 4000 + 187 + 64 = 4251
    // characters. Stopping here leaves the reader incomplete, which ReadCover answers with no
    // bytes.
    if (text_.size() + text.size() > limit_) {
      // Too large a cover is no cover.
      text_.clear();
      parser_->Stop();
      return;
    }
    text_.append(text.begin(), text.end());
  }

 private:
  std::string id_;
  std::size_t limit_;
  XmlParser* parser_ = nullptr;
  std::u16string text_;
  bool inside_ = false;
  bool complete_ = false;
};

bool ReadDescription(BufferedFile& file, BookMetadata& out) {
  DescriptionReader reader(out);
  XmlParser parser(reader, {});
  if (!parser.Valid()) return false;
  reader.Attach(parser);
  ParseFile(file, parser, kMaxDescriptionBytes);
  // The answer rests on the root element alone, so a description that is cut off or broken still
  // counts and keeps the fields found.
  return reader.IsFictionBook();
}

std::vector<std::uint8_t> ReadCover(BufferedFile& file, const BookMetadata& metadata,
                                    std::uint32_t limit) {
  if (metadata.cover.empty()) return {};
  // Base64 takes four characters for three bytes, and lines between them.
  BinaryReader reader(ToUtf8(metadata.cover), std::size_t{limit} / 3 * 4 + limit / 16 + 64);
  XmlParser parser(reader, {});
  if (!parser.Valid()) return {};
  reader.Attach(parser);
  ParseFile(file, parser, UINT32_MAX);
  if (!reader.Complete()) return {};
  // The whole text is presented as the single run 0.
  PictureStream stream(
      [&](int, std::u16string& text) {
        text = reader.Text();
        return true;
      },
      0, 1);
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[16384];
  // Reading goes on while the size equals the limit, so that a picture of exactly that size can be
  // told from a larger one, which is refused below.
  while (bytes.size() <= limit) {
    const int n = stream.Read(chunk, sizeof chunk);
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  if (bytes.size() > limit) return {};
  return bytes;
}

}  // namespace

const MetadataReader& FictionBookMetadataReader() {
  static const MetadataReader reader{&ReadDescription, &ReadCover};
  return reader;
}

}  // namespace tovin
