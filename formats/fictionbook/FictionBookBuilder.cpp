#include "formats/fictionbook/FictionBookBuilder.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/BufferedFile.h"
#include "core/CodePages.h"
#include "core/FileSource.h"
#include "core/LoadProgress.h"
#include "core/Paragraph.h"
#include "formats/markup/ExpatMemory.h"
#include "formats/markup/StyleTable.h"
#include "formats/markup/TextMeasure.h"
#include "platform/ErrorReport.h"
#include "platform/MappedFile.h"
#include "platform/PageAlignedBlocks.h"
#include "platform/Utf.h"
#include "core/HeadingSink.h"

namespace tovin {

namespace {

constexpr std::string_view kNamespace = "http://www.gribuser.ru/xml/fictionbook/2.0";
constexpr std::string_view kRootName = "|FictionBook";
constexpr std::string_view kXlinkHref = "http://www.w3.org/1999/xlink|href";
constexpr std::size_t kMaxSaved = 64;

bool IsSpace(unsigned char c) { return c <= 0x20; }

// The root: FictionBook in the FictionBook 2 namespace, whose last character may be any.
bool IsRoot(std::string_view name) {
  std::size_t uri = kNamespace.size();
  return name.size() == uri + kRootName.size() &&
         name.substr(0, uri - 1) == kNamespace.substr(0, uri - 1) &&
         name.substr(uri) == kRootName;
}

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
      runs_(paragraphs_, format_, decoder_) {}

FictionBookBuilder::~FictionBookBuilder() {
  if (parser_) XML_ParserFree(parser_);
}

template <typename Body>
void FictionBookBuilder::Guard(Body body) {
  if (failure_ || notFictionBook_) return;
  try {
    body();
  } catch (...) {
    failure_ = std::current_exception();
    XML_StopParser(parser_, XML_FALSE);
  }
}

void XMLCALL FictionBookBuilder::OnStart(void* self, const XML_Char* name,
                                         const XML_Char** attributes) {
  auto* builder = static_cast<FictionBookBuilder*>(self);
  builder->Guard([&] { builder->StartElement(name, attributes); });
}

void XMLCALL FictionBookBuilder::OnEnd(void* self, const XML_Char* name) {
  auto* builder = static_cast<FictionBookBuilder*>(self);
  builder->Guard([&] { builder->EndElement(name); });
}

void XMLCALL FictionBookBuilder::OnText(void* self, const XML_Char* text, int length) {
  auto* builder = static_cast<FictionBookBuilder*>(self);
  builder->Guard([&] { builder->Text(std::string_view(text, static_cast<std::size_t>(length))); });
}

void XMLCALL FictionBookBuilder::OnCdataStart(void* self) {
  static_cast<FictionBookBuilder*>(self)->runs_.SetRaw(true);
}

void XMLCALL FictionBookBuilder::OnCdataEnd(void* self) {
  static_cast<FictionBookBuilder*>(self)->runs_.SetRaw(false);
}

void XMLCALL FictionBookBuilder::OnXmlDecl(void* self, const XML_Char*, const XML_Char* encoding,
                                           int) {
  auto* builder = static_cast<FictionBookBuilder*>(self);
  if (encoding) builder->declaredEncoding_ = encoding;
  if (builder->forcedName_.empty() && builder->encoding_ < 0) builder->ChooseDecoder();
}

int XMLCALL FictionBookBuilder::OnUnknownEncoding(void* self, const XML_Char* name,
                                                  XML_Encoding* info) {
  auto* builder = static_cast<FictionBookBuilder*>(self);
  std::u16string wanted = FromUtf8(name);
  int index = FindCodePageByName(wanted);
  const ByteToWide* table = index >= 0 ? ByteTable(index) : nullptr;
  // A single-byte code page chosen by the user is read through its own table even when it is
  // not one of the built-in ones.
  if (!table && index >= 0 && !builder->forcedName_.empty() && wanted == builder->forcedName_)
    table = DecodeTable(index);
  if (!table) return XML_STATUS_ERROR;
  for (int b = 0; b < 256; ++b) info->map[b] = (*table)[static_cast<std::size_t>(b)];
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  builder->encoding_ = index;
  builder->decoder_ = XmlTextDecoder(*table);
  return XML_STATUS_OK;
}

bool FictionBookBuilder::Parse(int encoding, int pieceBytes, bool wholeFile) {
  if (StyleRows().empty()) LoadStyles();
  std::string forced;
  if (auto name = encoding >= 0 ? CodePageName(encoding) : std::nullopt) {
    forcedName_ = *name;
    forced = ToUtf8(*name);
  }
  parser_ = XML_ParserCreate_MM(forced.empty() ? nullptr : forced.c_str(), &ExpatMemory(), "|");
  if (!parser_) return false;
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser_, OnText);
  XML_SetCdataSectionHandler(parser_, OnCdataStart, OnCdataEnd);
  XML_SetXmlDeclHandler(parser_, OnXmlDecl);
  XML_SetUnknownEncodingHandler(parser_, OnUnknownEncoding, this);
  encoding_ = -1;
  runs_.Attach(parser_, 0);

  bool parsed = ParseBuffers(pieceBytes, wholeFile);
  if (failure_) std::rethrow_exception(failure_);
  if (!parsed) return false;
  if (notFictionBook_) {
    ReportError(u"Not a FictionBook2 document");
    return false;
  }
  if (!tables_.bodies.empty())
    tables_.bodies.push_back({0, tables_.bodies[0].first - 1, u"#Description"});
  return true;
}

bool FictionBookBuilder::ParseBuffers(int pieceBytes, bool wholeFile) {
  FileSource& source = file_.Source();
  const std::uint32_t size = source.IsPlainFile() ? source.Size() : 0;
  if (wholeFile && size > 0 && size <= kMaxWholeBytes) return ParseWhole(source, size);
  return ParsePieces(source, pieceBytes);
}

bool FictionBookBuilder::ParseWhole(FileSource& source, std::uint32_t size) {
  // The file mapped over the parser's buffer and handed over as its one and last buffer: the
  // parser then neither copies it nor counts lines and columns through each buffer after it is
  // parsed (it counts only to place an error). The pages behind the parse go back as it goes.
  const int block = source.BlockSizeOf();
  const int blocks = static_cast<int>((size + static_cast<std::uint32_t>(block) - 1) / block);
  auto* buffer = static_cast<std::uint8_t*>(XML_GetBuffer(parser_, blocks * block));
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
  mapped_ = mapped.get();
  releaseAt_ = kReleaseBytes;
  const bool parsed = ParseBuffer(buffer, got, true, true);
  mapped_ = nullptr;
  return parsed;
}

bool FictionBookBuilder::ParsePieces(FileSource& source, int pieceBytes) {
  // Pieces of whole blocks go from the source straight into the parser's buffer; the file's own
  // two-block cache stays as it is. Few large pieces spare the parser its work at each buffer's
  // start and end; small ones keep its memory small.
  const int blocks = std::max(1, pieceBytes / source.BlockSizeOf());
  const int piece = blocks * source.BlockSizeOf();
  source.Seek(0);
  for (bool first = true;; first = false) {
    void* buffer = XML_GetBuffer(parser_, piece);
    if (!buffer) {
      ReportError(u"XML parser: Out of memory");
      return false;
    }
    int got = source.ReadBlocks(static_cast<std::uint8_t*>(buffer), blocks);
    bool last = got < piece;
    if (!ParseBuffer(static_cast<const std::uint8_t*>(buffer), got, last, first)) return false;
    if (last) return true;
  }
}

bool FictionBookBuilder::ParseBuffer(const std::uint8_t* bytes, int count, bool last, bool first) {
  if (first) {
    firstBytes_.assign(bytes, bytes + std::min(count, 4));
    ChooseDecoder();
  }
  runs_.NewBuffer();
  if (XML_ParseBuffer(parser_, count, last) == XML_STATUS_ERROR) {
    if (failure_ || notFictionBook_) return true;
    ReportError(u"XML parse error: %s at line %d, column %d",
                XML_ErrorString(XML_GetErrorCode(parser_)),
                static_cast<int>(XML_GetCurrentLineNumber(parser_)),
                static_cast<int>(XML_GetCurrentColumnNumber(parser_)) + 1);
    return false;
  }
  return true;
}

void FictionBookBuilder::Advanced() {
  const XML_Index done = XML_GetCurrentByteIndex(parser_);
  if (done < 0) return;
  if (progress_) progress_->Update(static_cast<std::uint32_t>(done));
  if (mapped_ && done >= releaseAt_) {
    // A little is kept behind the parse, where the parser may still look.
    mapped_->Release(static_cast<std::size_t>(done) - kKeepBehindBytes);
    releaseAt_ = done + kReleaseBytes;
  }
}

void FictionBookBuilder::ChooseDecoder() {
  std::string name = forcedName_.empty() ? declaredEncoding_ : ToUtf8(forcedName_);
  decoder_ = XmlTextDecoder::ForParserEncoding(name, firstBytes_);
}

const ElementStyle& FictionBookBuilder::StyleOf(std::string_view name) {
  // The parser has just written the local name: single bytes of it are read at once, where a
  // wider read would wait for those writes to settle.
  std::uint64_t key = name.size();
  for (std::size_t k = 1; k <= 3 && k <= name.size(); ++k)
    key = key << 8 | static_cast<unsigned char>(name[name.size() - k]);
  std::size_t slot = (key * 0x9E3779B97F4A7C15u) >> (64 - kStyleSlotBits);
  StyleSlot& entry = styleSlots_[slot];
  if (entry.style && entry.name == name) return *entry.style;
  entry.style = &FindStyle(FromUtf8(name));
  entry.name = name;
  return *entry.style;
}

const char* FictionBookBuilder::Find(const XML_Char** attributes, std::string_view name) {
  for (int k = 0; attributes[k]; k += 2)
    if (name == attributes[k]) return attributes[k + 1];
  return nullptr;
}

void FictionBookBuilder::StartElement(std::string_view name, const XML_Char** attributes) {
  if (!rootSeen_) {
    rootSeen_ = true;
    if (!IsRoot(name)) {
      notFictionBook_ = true;
      XML_StopParser(parser_, XML_FALSE);
      return;
    }
  }
  const ElementStyle& style = StyleOf(name);
  open_.push_back(&style);
  int roles = style.flags;
  if (roles & RoleBody) StartBody(attributes);
  if (roles & RoleContent) ++contentDepth_;
  if (roles & RoleSection) ++sectionDepth_;
  if (roles & RoleEmptyBefore) paragraphs_.AppendEmpty();
  if (roles & RoleFormatting) PushApply(style);
  if (roles & RoleBookStyle) {
    const char* styleName = Find(attributes, "name");
    const ElementStyle* own = styleName ? stylesheet_.Find(Wide(styleName)) : nullptr;
    if (own) PushApply(*own);
    else Push();
  }
  if (roles & RoleHeading) {
    Push();
    format_.flags |= kParaHeading;
  }
  if (roles & RoleStylesheet) {
    const char* type = Find(attributes, "type");
    if (stylesheetDepth_ > 0 || (type && std::string_view(type) == "text/css")) {
      if (stylesheetDepth_++ == 0) stylesheet_.Reset();
    }
  }
  if (roles & RoleTitle) titleStart_ = tables_.paragraphs.Count();
  if (roles & RoleAnchor) {
    if (const char* id = Find(attributes, "id")) tables_.anchors[Wide(id)] = tables_.paragraphs.Count();
  }
  if (roles & RoleLink) {
    const char* type = Find(attributes, "type");
    bool note = type && std::string_view(type) == "note";
    PushApply(StyleOf(note ? "|>footnote" : "|>link"));
    const char* href = Find(attributes, kXlinkHref.data());
    paragraphs_.StartLink(href ? tables_.pool.Add(Wide(href)) : nullptr);
  }
  if (((roles & RoleParagraph) && contentDepth_ > 0) || (roles & RoleDescHeading)) paragraphs_.Open();
  if (roles & (RoleDescHeading | RoleDescItem)) Describe(name, attributes, style);
  if (roles & RoleBinary) {
    const char* id = Find(attributes, "id");
    const char* type = Find(attributes, "content-type");
    if (id && type) {
      inBinary_ = true;
      binaryEnd_ = 0;
      tables_.binaries.Append({tables_.pool.Add(Wide(id)), tables_.pool.Add(Wide(type)), 0,
                               tables_.runs.Count()});
      tables_.binaryIds[Wide(id)] = tables_.binaries.Count() - 1;
    }
  }
  if (roles & RoleImage) Image(attributes);
}

void FictionBookBuilder::StartBody(const XML_Char** attributes) {
  if (tables_.bodies.empty()) paragraphs_.AppendEmpty();
  const char* name = Find(attributes, "name");
  tables_.bodies.push_back({tables_.paragraphs.Count(), 0, name ? Wide(name) : u""});
  paragraphs_.StartBody();
  if (tables_.bodies.size() == 1 && !cover_.empty()) paragraphs_.AppendPicture(cover_);
}

// The description is shown as text: each heading and item with its element's name.
void FictionBookBuilder::Describe(std::string_view name, const XML_Char** attributes,
                                  const ElementStyle& style) {
  if (!paragraphs_.IsOpen()) return;
  bool item = style.HasRole(RoleDescItem);
  if (item) paragraphs_.AppendText(u"\u00A0\u00A0", format_.attr);
  PushApply(StyleOf("|>keyword"));
  paragraphs_.AppendText(Wide(LocalName(name)), format_.attr);
  Pop();
  if (item && attributes[0]) {
    paragraphs_.AppendText(u" (", format_.attr);
    for (int k = 0; attributes[k]; k += 2) {
      paragraphs_.AppendText(Wide(LocalName(attributes[k])), format_.attr);
      paragraphs_.AppendText(u"=", format_.attr);
      paragraphs_.AppendText(Wide(attributes[k + 1]), format_.attr);
    }
    paragraphs_.AppendText(u")", format_.attr);
  }
  if (style.HasRole(RoleDescHeading)) paragraphs_.Close();
  else paragraphs_.AppendText(u": ", format_.attr);
}

void FictionBookBuilder::Image(const XML_Char** attributes) {
  const char* href = Find(attributes, kXlinkHref.data());
  if (!href || href[0] != '#') return;
  std::u16string name = Wide(href + 1);
  if (paragraphs_.IsOpen()) {
    paragraphs_.AppendPictureRun(name);
    return;
  }
  paragraphs_.AppendPicture(name);
  if (tables_.bodies.empty()) cover_ = name;
}

void FictionBookBuilder::EndElement(const XML_Char* name) {
  if (progress_ || mapped_) Advanced();
  const ElementStyle* style = open_.empty() ? &StyleOf(name) : open_.back();
  if (!open_.empty()) open_.pop_back();
  int roles = style->flags;
  if ((roles & RoleParagraph) && contentDepth_ > 0) paragraphs_.Close();
  if (roles & RoleHeading) Pop();
  if (roles & RoleBookStyle) Pop();
  if ((roles & RoleStylesheet) && stylesheetDepth_ > 0) --stylesheetDepth_;
  if (roles & RoleFormatting) Pop();
  if (roles & RoleLink) {
    paragraphs_.EndLink();
    Pop();
  }
  if ((roles & RoleSection) && sectionDepth_ > 0) --sectionDepth_;
  if (roles & RoleSpaceAfter) paragraphs_.MarkSpace();
  if ((roles & RoleTitle) && !tables_.bodies.empty() && sectionDepth_ > 0 && headings_) {
    int body = static_cast<int>(tables_.bodies.size()) - 1;
    int first = titleStart_ - tables_.bodies.back().first;
    headings_->AddHeading(sectionDepth_, first, tables_.paragraphs.Count() - titleStart_, body,
                       FilePos{first, 0, body});
  }
  if (roles & RoleEmptyAfter) paragraphs_.AppendEmpty();
  if ((roles & RoleContent) && contentDepth_ > 0) --contentDepth_;
  if (roles & RoleBody) {
    if (!tables_.bodies.empty())
      tables_.bodies.back().count = tables_.paragraphs.Count() - tables_.bodies.back().first;
    paragraphs_.AppendEmpty();
  }
  if ((roles & RoleBinary) && inBinary_) {
    inBinary_ = false;
    BinaryRecord& binary = tables_.binaries[tables_.binaries.Count() - 1];
    binary.runCount = tables_.runs.Count() - binary.firstRun;
  }
}

void FictionBookBuilder::Text(std::string_view text) {
  if (paragraphs_.IsOpen()) {
    runs_.ParagraphText(text);
  } else if (stylesheetDepth_ > 0) {
    scratch_.clear();
    AppendUtf8(text, scratch_);
    stylesheet_.Feed(scratch_);
  } else if (inBinary_) {
    BinaryText(text);
  }
}

void FictionBookBuilder::BinaryText(std::string_view text) {
  bool blank = std::all_of(text.begin(), text.end(), [](char c) { return IsSpace(static_cast<unsigned char>(c)); });
  std::uint32_t offset = 0;
  std::uint32_t count = 0;
  bool inFile = runs_.EventRange(text, offset, count);
  bool follows = inFile && binaryEnd_ != 0 && offset == binaryEnd_;
  if (blank) {
    binaryEnd_ = follows ? offset + count : 0;
    return;
  }
  const BinaryRecord& binary = tables_.binaries[tables_.binaries.Count() - 1];
  if (inFile && !runs_.Raw()) {
    // Base64 lines that follow each other with only white space between become one range.
    if (follows && tables_.runs.Count() > binary.firstRun) {
      TextRun& last = tables_.runs[tables_.runs.Count() - 1];
      if (last.InFile() && !(last.bits & TextRun::kRaw)) {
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
  scratch_.clear();
  AppendUtf8(text, scratch_);
  tables_.runs.Append({paragraphs_.PoolIndex(scratch_), static_cast<std::uint32_t>(scratch_.size()), TextRun::kPooled});
}

void FictionBookBuilder::Push() {
  if (saved_.size() < kMaxSaved) saved_.push_back(format_);
}

void FictionBookBuilder::Pop() {
  if (saved_.empty()) return;
  format_ = saved_.back();
  saved_.pop_back();
}

void FictionBookBuilder::PushApply(const ElementStyle& style) {
  Push();
  ApplyStyle(style, format_);
}

}  // namespace tovin
