/*
 * Turns a FictionBook document into the markup tables: bodies, paragraphs, text runs, links,
 * tables and the ranges of embedded binaries. Parse runs the XML parser over the file, mapped
 * whole or read in pieces, and the parser's events arrive in StartElement, Text and EndElement.
 * The roles in an element's style decide what these do, while depth counters and the stack in
 * open_ carry the context from an element's start to its end. Text goes to the open paragraph
 * first, else to the book's stylesheet, else to the current binary.
 */
#include "formats/fictionbook/FictionBookBuilder.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/FileSource.h"
#include "core/HeadingSink.h"
#include "core/LanguageDirection.h"
#include "core/LoadProgress.h"
#include "core/Paragraph.h"
#include "formats/markup/ExpatMemory.h"
#include "formats/markup/KeptSpaces.h"
#include "formats/markup/SmallXml.h"
#include "formats/markup/StyleTable.h"
#include "formats/markup/TextDirection.h"
#include "formats/markup/TextMeasure.h"
#include "platform/ErrorReport.h"
#include "platform/MappedFile.h"
#include "platform/PageAlignedBlocks.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

constexpr std::string_view kNamespace = "http://www.gribuser.ru/xml/fictionbook/2.0";
constexpr std::string_view kRootName = "|FictionBook";
constexpr std::string_view kXlinkHref = "http://www.w3.org/1999/xlink|href";

// Control characters count as space too. The bytes of a multibyte UTF-8 character are all above
// 0x20 and never match.
bool IsSpace(unsigned char c) { return c <= 0x20; }

// The root: FictionBook in the FictionBook 2 namespace, whose last character may be any.
bool IsRoot(std::string_view name) {
  std::size_t uri = kNamespace.size();
  return name.size() == uri + kRootName.size() &&
         name.substr(0, uri - 1) == kNamespace.substr(0, uri - 1) && name.substr(uri) == kRootName;
}

// Names in a namespace arrive as "uri|local"; one without a bar is returned whole.
std::string_view LocalName(std::string_view name) {
  std::size_t bar = name.rfind('|');
  return bar == std::string_view::npos ? name : name.substr(bar + 1);
}

std::u16string Wide(std::string_view utf8) {
  std::u16string text;
  AppendUtf8(utf8, text);
  return text;
}

}  // namespace

FictionBookBuilder::FictionBookBuilder(MarkupTables& tables, BufferedFile& file,
                                       LoadProgress* progress, HeadingSink* headings)
    : tables_(tables),
      file_(file),
      progress_(progress),
      headings_(headings),
      styleSlots_(std::size_t{1} << kStyleSlotBits),
      paragraphs_(tables, format_),
      grids_(tables, 1),
      runs_(paragraphs_, format_) {}

FictionBookBuilder::~FictionBookBuilder() = default;

bool FictionBookBuilder::Parse(int encoding, int pieceBytes, bool wholeFile) {
  if (StyleRows().empty()) LoadStyles();
  // Both are kept as addresses: a poem is recognised by comparing the address of an element's
  // style with poemStyle_, so styles must be compared by reference, not by copy.
  poemStyle_ = &FindStyle(u"poem");
  textAuthorStyle_ = &FindStyle(u"text-author");
  XmlParser::Options options;
  options.memory = &ExpatMemory();
  options.forcedEncoding = encoding;
  parser_ = std::make_unique<XmlParser>(*this, options);
  if (!parser_->Valid()) {
    ReportError(u"XML parser: Out of memory");
    return false;
  }
  runs_.Attach(parser_.get(), 0);

  if (!ParseBuffers(pieceBytes, wholeFile)) return false;
  if (notFictionBook_) {
    ReportError(u"Not a FictionBook2 document");
    return false;
  }
  paragraphs_.AddDescriptionBody();
  return true;
}

bool FictionBookBuilder::ParseBuffers(int pieceBytes, bool wholeFile) {
  FileSource& source = file_.Source();
  // A source that is no plain file gets size 0 here, which sends it to ParsePieces, as happens to
  // files above kMaxWholeBytes.
  const std::uint32_t size = source.IsPlainFile() ? source.Size() : 0;
  if (wholeFile && size > 0 && size <= kMaxWholeBytes) return ParseWhole(source, size);
  return ParsePieces(source, pieceBytes);
}

bool FictionBookBuilder::ParseWhole(FileSource& source, std::uint32_t size) {
  // The file mapped over the parser's buffer and handed over as its one and last buffer: the
  // parser then neither copies it nor counts lines and columns through each buffer after it is
  // parsed (it counts only to place an error). The pages behind the parse go back as it goes.
  const int block = source.BlockSizeOf();
  // Rounded up to whole blocks, because the fallback below reads whole blocks into the same
  // buffer: 10000 bytes in blocks of 4096 need 3 blocks, 12288 bytes.
  const int blocks = static_cast<int>((size + static_cast<std::uint32_t>(block) - 1) / block);
  auto* buffer = static_cast<std::uint8_t*>(parser_->Buffer(blocks * block));
  if (!buffer) {
    ReportError(u"XML parser: Out of memory");
    return false;
  }
  std::unique_ptr<MappedFile> mapped;
  if (PageAlignedSize(buffer) >= size) mapped = source.MapWhole(buffer);
  int got = static_cast<int>(size);
  if (!mapped) {
    // The system would not map it: the same buffer is read into instead.
    source.Seek(0);
    got = source.ReadBlocks(buffer, blocks);
  }
  // Advanced releases pages through this pointer during the parse. It is cleared afterwards
  // because the mapping it points to is destroyed on return.
  mapped_ = mapped.get();
  releaseAt_ = kReleaseBytes;
  const bool parsed = ParseBuffer(got, true);
  mapped_ = nullptr;
  return parsed;
}

bool FictionBookBuilder::ParsePieces(FileSource& source, int pieceBytes) {
  // Pieces of whole blocks go from the source straight into the parser's buffer; the file's own
  // two-block cache stays as it is. Few large pieces spare the parser its work at each buffer's
  // start and end; small ones keep its memory small.
  const int blocks = std::max(1, pieceBytes / source.BlockSizeOf());
  // Rounded down to whole blocks, with one at least: 10000 bytes asked for with blocks of 4096
  // give pieces of 8192.
  const int piece = blocks * source.BlockSizeOf();
  source.Seek(0);
  while (true) {
    void* buffer = parser_->Buffer(piece);
    if (!buffer) {
      ReportError(u"XML parser: Out of memory");
      return false;
    }
    int got = source.ReadBlocks(static_cast<std::uint8_t*>(buffer), blocks);
    // Only a short read marks the end. A file that fills its last piece exactly gets one more
    // round with 0 bytes, which tells the parser that the document is complete.
    bool last = got < piece;
    if (!ParseBuffer(got, last)) return false;
    if (last) return true;
  }
}

bool FictionBookBuilder::ParseBuffer(int count, bool last) {
  // Has to come before Parse, whose events ask runs_ where their text lies.
  runs_.NewBuffer();
  switch (parser_->Parse(count, last)) {
    case XmlParser::Result::Parsed:
      return true;
    case XmlParser::Result::Stopped:
      return true;
    case XmlParser::Result::Failed:
      break;
  }
  ReportErrorText(parser_->Error());
  return false;
}

// Called at the end of elements, so progress and released pages move in steps of whole elements. A
// negative index means that the parser has no position to give.
void FictionBookBuilder::Advanced() {
  const XML_Index done = parser_->ByteIndex();
  if (done < 0) return;
  if (progress_) progress_->Update(static_cast<std::uint32_t>(done));
  if (mapped_ && done >= releaseAt_) {
    // A little is kept behind the parse, where the parser may still look.
    mapped_->Release(static_cast<std::size_t>(done) - kKeepBehindBytes);
    releaseAt_ = done + kReleaseBytes;
  }
}

// A small cache before FindStyle in which each name has exactly one slot. A different name that
// falls on the same slot replaces the entry, and the comparison of the full name keeps a shared
// slot from giving the wrong style. Entries hold addresses, so the styles must not move while the
// builder lives.
const ElementStyle& FictionBookBuilder::StyleOf(std::string_view name) {
  // The parser has just written the local name: single bytes of it are read at once, where a
  // wider read would wait for those writes to settle.
  std::uint64_t key = name.size();
  // The key is the length followed by up to three last bytes, read backwards: "section" gives 7,
  // 'n', 'o', 'i', or 0x076E6F69.
  for (std::size_t k = 1; k <= 3 && k <= name.size(); ++k)
    key = key << 8 | static_cast<unsigned char>(name[name.size() - k]);
  // The top kStyleSlotBits bits of the product are the index, which matches the number of slots
  // made in the constructor.
  std::size_t slot = (key * 0x9E3779B97F4A7C15u) >> (64 - kStyleSlotBits);
  StyleSlot& entry = styleSlots_[slot];
  if (entry.style && entry.name == name) return *entry.style;
  entry.style = &FindStyle(FromUtf8(name));
  entry.name = name;
  return *entry.style;
}

const ElementStyle& FictionBookBuilder::StyleInPlace(std::string_view name) {
  const ElementStyle& style = StyleOf(name);
  // A date inside a poem is set like the poem's author line.
  if (poemDepth_ > 0 && LocalName(name) == "date") return *textAuthorStyle_;
  return style;
}

void FictionBookBuilder::StartElement(std::string_view name, const char** attributes) {
  if (!rootSeen_) {
    rootSeen_ = true;
    if (!IsRoot(name)) {
      notFictionBook_ = true;
      parser_->Stop();
      return;
    }
  }
  const ElementStyle& style = StyleInPlace(name);
  // Entered before this element changes format_, so that Leave in EndElement can bring back the
  // formatting around it.
  Opened& opened = open_.Enter(style, format_).extra;
  if (style.looks & kAttrMonospace) ++codeDepth_;
  if (&style == poemStyle_) ++poemDepth_;
  int roles = style.flags;
  // Only the first lang element before any body is read: the state goes from Unread to Reading to
  // Read and does not return.
  if (language_ == Language::Unread && tables_.bodies.empty() && LocalName(name) == "lang")
    language_ = Language::Reading;
  if (roles & RoleBody) StartBody(attributes);
  if (roles & RoleContent) ++contentDepth_;
  // The increment inside the condition happens for each element with RoleSection; the tests after
  // it only decide whether a chapter break follows. A section nested in another brings the depth
  // to 2 and gets no break.
  if ((roles & RoleSection) && ++sectionDepth_ == 1 && &style != poemStyle_ &&
      tables_.bodies.size() == 1)
    paragraphs_.BreakBeforeNext(kBreakChapter);  // a chapter of the main body
  if (roles & RoleEmptyBefore) paragraphs_.AppendEmpty();
  if (roles & RoleFormatting) ApplyStyle(style, format_);
  if (roles & RoleBookStyle) {
    const char* styleName = FindAttribute(attributes, "name");
    // Applied on top of the built-in style, and used at once, while the pointer from Find is still
    // good.
    if (const ElementStyle* own = styleName ? stylesheet_.Find(Wide(styleName)) : nullptr)
      ApplyStyle(*own, format_);
  }
  ApplyDirection(DirectionOfElement(attributes), format_);
  if (roles & RoleHeading) format_.flags |= kParaHeading;
  if (const TablePart part = TablePartOf(LocalName(name));
      part != TablePart::None && contentDepth_ > 0) {
    paragraphs_.Close();
    // Remembered with the open element, so that EndElement ends the same part without repeating
    // this test.
    opened.tablePart = part;
    grids_.Start(part, attributes, format_);
  }
  if (roles & RoleStylesheet) {
    const char* type = FindAttribute(attributes, "type");
    // Once inside a stylesheet, nested elements of this role count whatever their type, because
    // EndElement takes one off for each of them. Only the outermost resets the parser of the
    // styles.
    if (stylesheetDepth_ > 0 || (type && std::string_view(type) == "text/css")) {
      if (stylesheetDepth_++ == 0) stylesheet_.Reset();
    }
  }
  // EndElement measures the title from here, so this has to come before the title's own paragraphs
  // are added.
  if (roles & RoleTitle) titleStart_ = tables_.paragraphs.Count();
  if (roles & RoleAnchor) {
    if (const char* id = FindAttribute(attributes, "id")) paragraphs_.AddAnchor(Wide(id));
  }
  if (roles & RoleLink) {
    const char* type = FindAttribute(attributes, "type");
    bool note = type && std::string_view(type) == "note";
    ApplyStyle(StyleOf(note ? "|>footnote" : "|>link"), format_);
    // data() can serve as a C string only because kXlinkHref views a whole literal, which ends in
    // a null.
    const char* href = FindAttribute(attributes, kXlinkHref.data());
    paragraphs_.StartLink(href ? tables_.pool.Add(Wide(href)) : nullptr, note);
  }
  if (((roles & RoleParagraph) && contentDepth_ > 0) || (roles & RoleDescHeading)) {
    // An element that opens within a paragraph already open carries on with it, and with what is
    // known of its code and prose.
    if (!paragraphs_.IsOpen()) code_ = CodeParagraph{};
    paragraphs_.Open();
  }
  if (roles & (RoleDescHeading | RoleDescItem)) Describe(name, attributes, style);
  if (roles & RoleBinary) {
    const char* id = FindAttribute(attributes, "id");
    const char* type = FindAttribute(attributes, "content-type");
    // Without both attributes no record is made and inBinary_ stays false, so the content is not
    // stored as a binary.
    if (id && type) {
      inBinary_ = true;
      binaryEnd_ = 0;
      // The run count stays 0 until EndElement fills it in; the runs from firstRun on belong to
      // this binary. If an id occurs twice, binaryIds leads to the later record.
      tables_.binaries.Append(
          {tables_.pool.Add(Wide(id)), tables_.pool.Add(Wide(type)), 0, tables_.runs.Count()});
      tables_.binaryIds[Wide(id)] = tables_.binaries.Count() - 1;
    }
  }
  if (roles & RoleImage) Image(attributes);
}

void FictionBookBuilder::StartBody(const char** attributes) {
  if (tables_.bodies.empty()) paragraphs_.AppendEmpty();
  if (bookRightToLeft_) format_.flags |= kParaRightToLeft;
  const char* name = FindAttribute(attributes, "name");
  paragraphs_.OpenBody(name ? Wide(name) : u"");
  // cover_ is the last standalone picture met before any body, and it is shown at the top of the
  // first body only.
  if (tables_.bodies.size() == 1 && !cover_.empty()) paragraphs_.AppendPicture(cover_);
}

// The description is shown as text: each heading and item with its element's name.
void FictionBookBuilder::Describe(std::string_view name, const char** attributes,
                                  const ElementStyle& style) {
  if (!paragraphs_.IsOpen()) return;
  bool item = style.HasRole(RoleDescItem);
  if (item) paragraphs_.AppendText(u"\u00A0\u00A0", format_.attr);
  // A copy, so that the keyword look covers the element's name and not the text after it. An item
  // "date" with the attribute value="2004" reads "date (value=2004): " after its two no-break
  // spaces.
  FormattingState keyword = format_;
  ApplyStyle(StyleOf("|>keyword"), keyword);
  paragraphs_.AppendText(Wide(LocalName(name)), keyword.attr);
  if (item && attributes[0]) {
    paragraphs_.AppendText(u" (", format_.attr);
    for (int k = 0; attributes[k]; k += 2) {
      paragraphs_.AppendText(Wide(LocalName(attributes[k])), format_.attr);
      paragraphs_.AppendText(u"=", format_.attr);
      paragraphs_.AppendText(Wide(attributes[k + 1]), format_.attr);
    }
    paragraphs_.AppendText(u")", format_.attr);
  }
  if (style.HasRole(RoleDescHeading))
    paragraphs_.Close();
  else
    paragraphs_.AppendText(u": ", format_.attr);
}

void FictionBookBuilder::Image(const char** attributes) {
  const char* href = FindAttribute(attributes, kXlinkHref.data());
  // Only references into the book itself are followed: "#cover.jpg" names the binary "cover.jpg".
  if (!href || href[0] != '#') return;
  std::u16string name = Wide(href + 1);
  if (paragraphs_.IsOpen()) {
    paragraphs_.AppendPictureRun(name);
    return;
  }
  paragraphs_.AppendPicture(name);
  if (tables_.bodies.empty()) cover_ = name;
}

// Closes what StartElement opened. Work that needs the element's own formatting, such as closing
// its paragraph or table part, comes before open_.Leave; spacing, headings and the end of the body
// come after it.
void FictionBookBuilder::EndElement(const char*) {
  if (progress_ || mapped_) Advanced();
  if (language_ == Language::Reading) {
    language_ = Language::Read;
    bookRightToLeft_ = LanguageReadsRightToLeft(languageText_);
  }
  if (open_.Empty()) return;
  // This refers to the style itself and not to the stack entry, so it is still good after Leave
  // has removed the entry.
  const ElementStyle& style = *open_.Top().style;
  int roles = style.flags;
  if ((roles & RoleParagraph) && contentDepth_ > 0) {
    // A paragraph of code alone is laid out as written.
    if (code_.code && !code_.prose)
      format_.flags = static_cast<std::uint8_t>((format_.flags & ~kParaAlignMask) | kParaLeft);
    paragraphs_.Close();
  }
  if ((style.looks & kAttrMonospace) && codeDepth_ > 0) --codeDepth_;
  if (open_.Top().extra.tablePart != TablePart::None) {
    paragraphs_.Close();
    grids_.End(open_.Top().extra.tablePart);
  }
  if ((roles & RoleStylesheet) && stylesheetDepth_ > 0) --stylesheetDepth_;
  if (roles & RoleLink) paragraphs_.EndLink();
  open_.Leave(format_);
  if (&style == poemStyle_) --poemDepth_;
  if ((roles & RoleSection) && sectionDepth_ > 0) --sectionDepth_;
  if (roles & RoleSpaceAfter) paragraphs_.MarkSpace();
  // A title outside any section, such as the body's own, gives no heading.
  if ((roles & RoleTitle) && !tables_.bodies.empty() && sectionDepth_ > 0 && headings_) {
    int body = static_cast<int>(tables_.bodies.size()) - 1;
    // Headings count paragraphs from the start of their body: with the body's first paragraph at
    // 40 and a title covering 52 and 53, first is 12 and the count is 2.
    int first = titleStart_ - tables_.bodies.back().first;
    headings_->AddHeading(sectionDepth_, first, tables_.paragraphs.Count() - titleStart_, body,
                          FilePos{first, 0, body});
  }
  if (roles & RoleEmptyAfter) paragraphs_.AppendEmpty();
  if ((roles & RoleContent) && contentDepth_ > 0) --contentDepth_;
  if (roles & RoleBody) paragraphs_.CloseBody();
  if ((roles & RoleBinary) && inBinary_) {
    inBinary_ = false;
    BinaryRecord& binary = tables_.binaries[tables_.binaries.Count() - 1];
    binary.runCount = tables_.runs.Count() - binary.firstRun;
  }
}

void FictionBookBuilder::Text(std::string_view text) {
  // The parser may deliver the text in several pieces, so they are gathered without spaces until
  // the element ends; the limit stops a long element from growing the string on and on.
  if (language_ == Language::Reading && languageText_.size() < 64) {
    for (char c : text)
      if (!IsSpace(static_cast<unsigned char>(c))) languageText_.push_back(c);
  }
  if (paragraphs_.IsOpen()) {
    const bool blank = std::all_of(text.begin(), text.end(),
                                   [](char c) { return IsSpace(static_cast<unsigned char>(c)); });
    // A paragraph counts as code until its first visible text outside a code element. A blank
    // between two code elements still belongs to the code; after prose has begun, later code
    // elements go through ParagraphText like other text.
    if (!code_.prose && (codeDepth_ > 0 || (code_.code && blank))) {
      CodeText(text);
      return;
    }
    if (!blank) code_.prose = true;
    runs_.ParagraphText(text);
  } else if (stylesheetDepth_ > 0) {
    scratch_.clear();
    AppendUtf8(text, scratch_);
    stylesheet_.Feed(scratch_);
  } else if (inBinary_) {
    BinaryText(text);
  }
}

// Code that begins a paragraph keeps its spaces; line ends in it are spaces.
void FictionBookBuilder::CodeText(std::string_view text) {
  scratch_.clear();
  AppendUtf8(text, scratch_);
  // Tabs are left for AppendKeepingSpaces. afterSpace lives in code_, so a row of spaces split
  // between two calls is treated as one.
  for (char16_t& c : scratch_)
    if (c < 0x20 && c != u'\t') c = u' ';
  std::u16string kept;
  AppendKeepingSpaces(scratch_, code_.afterSpace, kept);
  if (kept.empty()) return;
  paragraphs_.AppendText(kept, format_.attr);
  code_.code = true;
}

// Records where the base64 text lies in the file instead of copying it, as far as EventRange can
// place it. binaryEnd_ is the file offset at which the last piece ended, or 0 when the next piece
// must not be joined to it.
void FictionBookBuilder::BinaryText(std::string_view text) {
  bool blank = std::all_of(text.begin(), text.end(),
                           [](char c) { return IsSpace(static_cast<unsigned char>(c)); });
  std::uint32_t offset = 0;
  std::uint32_t count = 0;
  bool inFile = runs_.EventRange(text, offset, count);
  bool follows = inFile && binaryEnd_ != 0 && offset == binaryEnd_;
  if (blank) {
    // White space adds no run, but moves the end along so that the next line still follows.
    binaryEnd_ = follows ? offset + count : 0;
    return;
  }
  const BinaryRecord& binary = tables_.binaries[tables_.binaries.Count() - 1];
  if (inFile && !runs_.Raw()) {
    // Base64 lines that follow each other with only white space between become one range.
    if (follows && tables_.runs.Count() > binary.firstRun) {
      TextRun& last = tables_.runs[tables_.runs.Count() - 1];
      if (last.InFile() && !(last.bits & TextRun::kRaw)) {
        // Measured from the start of the run, so the line ends between are included: a line of 76
        // bytes at 1000, a line end at 1076 and 76 more bytes at 1077 give one run of 153 bytes.
        last.length = offset + count - last.where;
        binaryEnd_ = offset + count;
        return;
      }
    }
    tables_.runs.Append({offset, count, 0});
    binaryEnd_ = offset + count;
    return;
  }
  binaryEnd_ = 0;
  if (inFile) {
    tables_.runs.Append({offset, count, TextRun::kRaw});
    return;
  }
  // Text with no range in the file goes into the pool instead, converted to UTF-16, and its length
  // counts UTF-16 units rather than bytes.
  scratch_.clear();
  AppendUtf8(text, scratch_);
  tables_.runs.Append({paragraphs_.PoolIndex(scratch_), static_cast<std::uint32_t>(scratch_.size()),
                       TextRun::kPooled});
}

}  // namespace tovin
