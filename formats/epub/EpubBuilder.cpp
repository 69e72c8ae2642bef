#include "formats/epub/EpubBuilder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "core/Attr.h"
#include "core/BookMetadata.h"
#include "core/HeadingSink.h"
#include "core/LoadProgress.h"
#include "core/Paragraph.h"
#include "formats/epub/DocumentSource.h"
#include "formats/epub/EpubArchive.h"
#include "formats/epub/EpubNoteMarks.h"
#include "formats/epub/EpubPart.h"
#include "formats/markup/HtmlParser.h"
#include "formats/markup/KeptSpaces.h"
#include "formats/markup/SmallXml.h"
#include "formats/markup/StyleTable.h"
#include "formats/markup/TextDirection.h"
#include "platform/ErrorReport.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

// The longest name and attributes whose facts are kept for the next element.
constexpr std::size_t kMaxRemembered = 4096;
constexpr std::string_view kOpsType = "http://www.idpf.org/2007/ops|type";
constexpr std::string_view kXlinkHref = "http://www.w3.org/1999/xlink|href";

// Elements whose CSS alignment, indents and page breaks count: those that make paragraphs.
bool IsBlock(int roles) { return (roles & (RoleParagraph | RoleList | RoleListItem)) != 0; }

constexpr char16_t kNoBreakSpace = 0x00A0;

// An attribute's whole number, or fallback when it is none.
int ParseNumber(const char* text, int fallback) {
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (end == text || errno != 0 || value < -1000000 || value > 1000000) return fallback;
  return static_cast<int>(value);
}

// The looks the CSS gives an element's text, each set or taken away.
void ApplyCssLooks(const CssStyle& css, FormattingState& format) {
  auto set = [&format](Attr bits, bool on) {
    format.attr = on ? format.attr | bits : format.attr & ~bits;
  };
  if (int align = css.Get(CssProperty::VerticalAlign); align != kInherit) {
    set(kAttrSuperscript | kAttrSubscript, false);
    if (align != 0) set(align == 1 ? kAttrSuperscript : kAttrSubscript, true);
  }
  if (int strike = css.Get(CssProperty::Strike); strike != kInherit) set(kAttrStrike, strike != 0);
  if (int mono = css.Get(CssProperty::Monospace); mono != kInherit) set(kAttrMonospace, mono != 0);
  if (int caps = css.Get(CssProperty::SmallCaps); caps != kInherit) set(kAttrSmallCaps, caps != 0);
}

std::u16string Wide(std::string_view utf8) {
  std::u16string text;
  AppendUtf8(utf8, text);
  return text;
}

}  // namespace

EpubBuilder::EpubBuilder(MarkupTables& tables, DocumentSource& spine, LoadProgress* progress,
                         ResourceReader& files)
    : tables_(tables),
      spine_(spine),
      progress_(progress),
      paragraphs_(tables, format_),
      grids_(tables, 0),
      runs_(paragraphs_, format_),
      styles_(files) {
  if (StyleRows(StyleSet::Xhtml).empty()) LoadStyles(StyleSet::Xhtml);
  supStyle_ = &FindStyle(u"sup", StyleSet::Xhtml);
  preStyle_ = &FindStyle(u"pre", StyleSet::Xhtml);
  rubyTextStyle_ = &FindStyle(u"rt", StyleSet::Xhtml);
}

EpubBuilder::~EpubBuilder() = default;

// Text in another encoding than UTF-8 is stored, not kept as ranges: one decoder reads them all.
void EpubBuilder::Declaration(std::string_view encoding) {
  declaredEncoding_.assign(encoding);
  std::string name(encoding);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  if (!name.empty() && name != "utf-8" && name != "utf8")
    runs_.Attach(parser_.get(), spine_.ItemBase(item_), false);
}

void EpubBuilder::Run(Pass pass) {
  pass_ = pass;
  coverPending_ = pass == Pass::Main && !cover_.empty();
  if (coverPending_) paragraphs_.AppendPicture(cover_);
  for (int item = 0; item < spine_.ItemCount(); ++item) {
    if (pass == Pass::Notes && !noteItems_.contains(item)) continue;
    if (pass == Pass::Main && parts_)
      if (std::unique_ptr<EpubPart> part = parts_->Take(item); part && Join(*part, item)) continue;
    ParseItem(item);
  }
}

void EpubBuilder::ReadBodies() {
  paragraphs_.OpenBody(u"");
  Run(Pass::Main);
  paragraphs_.CloseBody();
  if (FoundNotes()) {
    paragraphs_.OpenBody(u"notes");
    Run(Pass::Notes);
    paragraphs_.CloseBody();
  }
  paragraphs_.AddDescriptionBody();
}

void EpubBuilder::ParseItem(int item) {
  item_ = item;
  path_ = spine_.ItemPath(item);
  if (pass_ == Pass::Main) paragraphs_.AddAnchor(Wide(path_));
  const ParagraphAssembler::Mark start = paragraphs_.Here();
  const std::size_t headings = headings_.size();
  const bool coverPending = coverPending_;
  const int noteNumber = noteNumber_;
  declaredEncoding_.clear();
  StartItem();
  // A document the source says is not XML goes straight to the HTML parser.
  const bool read = spine_.ItemMayBeXml(item) && XmlReadingStands(item);
  CloseParagraph();
  if (read) return;
  // Not well-formed XML, or not XML: read from the start as HTML, which mends what XML cannot.
  paragraphs_.Rewind(start);
  if (pass_ == Pass::Main) paragraphs_.AddAnchor(Wide(path_));
  headings_.resize(headings);
  coverPending_ = coverPending;
  noteNumber_ = noteNumber;
  StartItem();
  if (!ParseItemAsHtml(item)) ReportError(u"A part of this book cannot be read: %s", Wide(path_));
  CloseParagraph();
}

bool EpubBuilder::XmlReadingStands(int item) {
  if (ParseItemAsXml(item)) return true;
  // Memory ran out: what was read stays, and the reader says the document is short.
  if (!parser_ || parser_->OutOfMemory()) {
    ReportError(u"XML parser: Out of memory");
    return true;
  }
  // A document that ran into a limit keeps what was read before it.
  return !parser_->FailedOnMarkup();
}

void EpubBuilder::StartItem() {
  open_.Clear();
  grids_.Reset();
  lists_.clear();
  pendingMarker_.clear();
  hiddenDepth_ = noteDepth_ = contentDepth_ = preDepth_ = 0;
  titleStart_ = -1;
  format_ = FormattingState{};
  styles_.StartMember();
  lastFactsValid_ = false;
  inferred_.StartMember();
  parser_.reset();
  textBytes_ = 0;
  // Each document of the spine is a chapter, which a page begins: the margin below the last
  // block before it meets the page's top, where space is dropped, and is not carried over (so a
  // document reads the same on a worker of its own).
  if (pass_ == Pass::Main) {
    paragraphs_.BreakBeforeNext(kBreakChapter);
    paragraphs_.DropSpaceBeforeNext();
  }
  textInMember_ = false;
}

bool EpubBuilder::ParseItemAsXml(int item) {
  XmlParser::Options options;
  options.htmlEntities = true;
  parser_ = std::make_unique<XmlParser>(*this, options);
  if (!parser_->Valid()) return false;
  runs_.Attach(parser_.get(), spine_.ItemBase(item));

  std::uint32_t size = spine_.ItemSize(item);
  int block = spine_.BlockSizeOf();
  spine_.Seek(spine_.ItemBase(item));
  std::uint32_t done = 0;
  for (bool first = true;; first = false) {
    void* buffer = parser_->Buffer(block);
    if (!buffer) return false;
    int got = done < size ? spine_.ReadBlock(static_cast<std::uint8_t*>(buffer)) : 0;
    auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // UTF-16 members are stored whole: the one decoder reads UTF-8 ranges only.
    if (first && got >= 2 &&
        ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
      runs_.Attach(parser_.get(), spine_.ItemBase(item), false);
    done += static_cast<std::uint32_t>(std::max(got, 0));
    bool last = got <= 0 || done >= size;
    runs_.NewBuffer();
    if (parser_->Parse(std::max(got, 0), last) != XmlParser::Result::Parsed) return false;
    if (progress_) progress_->Update(spine_.ItemBase(item) + done);
    if (last) return true;
  }
}

bool EpubBuilder::ParseItemAsHtml(int item) {
  HtmlParser parser(*this);
  parser.SetEncoding(declaredEncoding_.empty() ? spine_.ItemEncoding(item) : declaredEncoding_);
  runs_.AttachHtml(&parser, spine_.ItemBase(item));
  std::vector<std::uint8_t> block(static_cast<std::size_t>(spine_.BlockSizeOf()));
  std::uint32_t size = spine_.ItemSize(item);
  spine_.Seek(spine_.ItemBase(item));
  for (std::uint32_t done = 0;;) {
    int got = done < size ? spine_.ReadBlock(block.data()) : 0;
    done += static_cast<std::uint32_t>(std::max(got, 0));
    bool last = got <= 0 || done >= size;
    if (!parser.Feed(block.data(), static_cast<std::size_t>(std::max(got, 0)), last)) return false;
    if (last) return true;
  }
}

// Where the member's reading is, in bytes: how far a note's target reaches. The HTML parser
// tells no place, so there it is the text read so far.
std::int64_t EpubBuilder::Position() const { return parser_ ? parser_->ByteIndex() : textBytes_; }

const ElementStyle& EpubBuilder::StyleOf(std::string_view name) {
  // Most elements are of the kind just before them: comparing with its name costs less than
  // hashing.
  if (lastStyle_ && name == lastName_) return *lastStyle_;
  lastName_.assign(name);
  auto known = stylesByName_.find(name);
  if (known != stylesByName_.end()) return *(lastStyle_ = known->second);
  const ElementStyle* style = &FindStyle(Wide(name), StyleSet::Xhtml);
  if (style == &StyleRows(StyleSet::Xhtml).front() && name.find('|') != std::string_view::npos)
    style = &FindStyle(u"|" + Wide(LocalPart(name)), StyleSet::Xhtml);
  // A hostile book's names cannot grow this past a bound.
  if (stylesByName_.size() >= 4096) stylesByName_.clear();
  stylesByName_.emplace(name, style);
  return *(lastStyle_ = style);
}

NoteMark EpubBuilder::ClassMarkOf(const char* classes) {
  if (!classes) return NoteMark::None;
  if (lastClasses_ != classes) {
    lastClasses_.assign(classes);
    lastClassMark_ = NoteMarkOfClasses(classes);
  }
  return lastClassMark_;
}

// Whether the element has the name and attributes of the last one whose facts were found.
bool EpubBuilder::SameAsLast(std::string_view name, const char** attributes) const {
  if (!lastFactsValid_ || lastElement_.size() <= name.size() ||
      std::string_view(lastElement_).substr(0, name.size()) != name ||
      lastElement_[name.size()] != 0)
    return false;
  const char* at = lastElement_.data() + name.size() + 1;
  const char* end = lastElement_.data() + lastElement_.size();
  for (int k = 0; attributes[k]; ++k) {
    for (const char* c = attributes[k];; ++c, ++at) {
      if (at == end || *at != *c) return false;
      if (*c == 0) break;
    }
    ++at;
  }
  return at == end;
}

const EpubBuilder::ElementFacts& EpubBuilder::FactsOf(std::string_view name, std::string_view local,
                                                      const char** attributes) {
  // Where a sheet looks at ancestors, the same attributes among others may differ in style.
  const std::uint64_t stamp = styles_.ContextStamp();
  if (stamp == lastStamp_ && SameAsLast(name, attributes)) return lastFacts_;
  lastStamp_ = stamp;
  lastFactsValid_ = false;
  ElementFacts& facts = lastFacts_;
  const char* classes = FindAttribute(attributes, "class");
  const char* type = FindAttribute(attributes, kOpsType.data());
  // KF8 books keep the EPUB types they were made from without their prefix.
  if (!type) type = FindAttribute(attributes, "type");
  facts.declaredMark = NoteMarkOfType(type);
  if (facts.declaredMark == NoteMark::None)
    facts.declaredMark = NoteMarkOfRole(FindAttribute(attributes, "role"));
  facts.classMark = ClassMarkOf(classes);
  facts.style = &StyleOf(name);
  facts.css = styles_.StyleOf(local, FindAttribute(attributes, "id"), classes,
                              FindAttribute(attributes, "style"));
  facts.hiddenAttribute = FindAttribute(attributes, "hidden") != nullptr;
  lastElement_.assign(name).push_back('\0');
  for (int k = 0; attributes[k] && lastElement_.size() <= kMaxRemembered; ++k)
    lastElement_.append(attributes[k]).push_back('\0');
  lastFactsValid_ = lastElement_.size() <= kMaxRemembered;
  return facts;
}

void EpubBuilder::StartElement(std::string_view name, const char** attributes) {
  std::string_view local = LocalPart(name);
  if (local == "link") {
    styles_.Link(path_, attributes);
    lastFactsValid_ = false;
  }
  if (hiddenDepth_ > 0) {
    ++hiddenDepth_;
    if (local == "style") styles_.StartStyleElement(attributes, hiddenDepth_);
    return;
  }
  const ElementFacts& facts = FactsOf(name, local, attributes);
  const char* id = FindAttribute(attributes, "id");
  // An old-style anchor names its place as an id does.
  if (!id && (facts.style->flags & RoleLink)) id = FindAttribute(attributes, "name");
  NoteMark declaredMark = facts.declaredMark;
  NoteMark classMark = facts.classMark;
  const ElementStyle& style = *facts.style;
  int roles = style.flags;
  bool link = roles & RoleLink;
  bool paragraphs = IsBlock(roles) && !(roles & (RoleTitle | RoleContent));
  // The notes pass reads as notes the targets of marks that the main pass took for notes.
  bool taken =
      id && pass_ == Pass::Notes && (paragraphs || !IsBlock(roles)) && inferred_.Taken(path_, id);
  bool note =
      declaredMark == NoteMark::Note || (paragraphs && classMark == NoteMark::Note) || taken;
  bool notes = declaredMark == NoteMark::Notes || (!link && classMark == NoteMark::Notes);
  bool inNote = noteDepth_ > 0 || note || notes;
  bool shown = pass_ == Pass::Main ? !inNote : inNote;
  const CssStyle& css = facts.css;
  // What the book hides from its flow may still be a note, shown when its mark is clicked.
  if ((style.flags & RoleHidden) || facts.hiddenAttribute ||
      ((css.Says(CssProperty::Hidden, 1) || css.Says(CssProperty::Visibility, 1)) && !inNote) ||
      (pass_ == Pass::Main && inNote)) {
    if (pass_ == Pass::Main && inNote) noteItems_.insert(item_);
    hiddenDepth_ = 1;
    if (local == "style") styles_.StartStyleElement(attributes, hiddenDepth_);
    return;
  }
  // A note an inline anchor starts lasts to the end of its paragraph.
  if (taken && !IsBlock(roles) && noteDepth_ == 0) noteDepth_ = OpenInParagraph();
  if (noteDepth_ > 0 || note || notes) ++noteDepth_;
  bool inContent = contentDepth_ > 0 || (roles & RoleContent);
  // A block ends the paragraph around it in that paragraph's own look.
  if (shown && inContent && IsBlock(roles)) CloseParagraph();
  Opened& opened = open_.Enter(style, format_).extra;
  styles_.Enter(local, attributes);
  if (local.size() == 2 && local[0] == 'h' && local[1] >= '1' && local[1] <= '6')
    opened.level = local[1] - '0';
  if (shown) {
    // A section the CSS starts begins before the element's anchor, which leads to its text.
    if (inContent && IsBlock(roles) && css.Says(CssProperty::BreakBefore, 1)) {
      paragraphs_.AppendEmpty();
      paragraphs_.BreakBeforeNext(kBreakPage);
      // So does the anchor of a member that starts with it.
      auto member = tables_.anchors.find(Wide(path_));
      if (pass_ == Pass::Main && member != tables_.anchors.end() &&
          member->second == tables_.paragraphs.Count() - 1)
        member->second = tables_.paragraphs.Count();
    }
    if (id) {
      paragraphs_.AddAnchor(Wide(path_ + "#" + id));
      if (pass_ == Pass::Main && (paragraphs || !IsBlock(roles))) BeginTarget(id, paragraphs);
    }
    if ((roles & RoleTitle) && inferred_.Pending()) inferred_.HeadingMet();
    if (pass_ == Pass::Notes) {
      // A list item in a list of notes is a note of its own, numbered like one.
      bool single = note || (noteDepth_ > 1 && (roles & RoleListItem));
      if (noteDepth_ == 1 || single) StartNote(single);
    }
  }
  if (roles & RoleContent) ++contentDepth_;
  if (roles & RoleFormatting) ApplyStyle(style, format_);
  if (const TablePart part = TablePartOf(local);
      part != TablePart::None && shown && contentDepth_ > 0) {
    CloseParagraph();
    opened.tablePart = part;
    grids_.Start(part, attributes, format_, &css);
  }
  ApplyCss(css, roles, open_.Top().outer);
  // The element's dir or language, then the book's CSS, which says more.
  ApplyDirection(DirectionOfElement(attributes), format_);
  if (const int direction = css.Get(CssProperty::Direction); direction != kInherit)
    ApplyDirection(direction ? TextDirection::RightToLeft : TextDirection::LeftToRight, format_);
  if (roles & RoleHeading) format_.flags |= kParaHeading;
  if (roles & RoleList) StartList(local, attributes, css, opened);
  if (&style == preStyle_) {
    // Preformatted text keeps its lines as written: never justified.
    opened.preformatted = true;
    ++preDepth_;
    preFresh_ = true;
    format_.flags = static_cast<std::uint8_t>((format_.flags & ~kParaAlignMask) | kParaLeft);
  }
  opened.breakAfter = IsBlock(roles) && css.Says(CssProperty::BreakAfter, 1);
  opened.keepAfter = IsBlock(roles) && css.Says(CssProperty::BreakAfter, 2);
  if (!shown || contentDepth_ == 0) return;
  if (IsBlock(roles)) {
    // The block's margins: above its first paragraph, and below its last, before the next.
    if (int top = css.Get(CssProperty::MarginTop); top != kInherit)
      paragraphs_.SpaceBeforeNext(top);
    if (int bottom = css.Get(CssProperty::MarginBottom); bottom != kInherit)
      opened.marginBottom = bottom;
  }
  if (roles & RoleEmptyBefore) {
    CloseParagraph();
    paragraphs_.AppendEmpty();
  }
  if (roles & RoleTitle) {
    titleStart_ = tables_.paragraphs.Count();
    // An h1 after the text of its document begins another chapter; one before it is the title
    // of the chapter its document begins.
    if (opened.level == 1 && pass_ == Pass::Main && textInMember_)
      paragraphs_.BreakBeforeNext(kBreakChapter);
  }
  if ((roles & RoleListItem) && !lists_.empty() && pass_ == Pass::Main) {
    StartListItem(attributes, css);
    opened.listItem = true;
  }
  if (roles & RoleLineBreak) CloseParagraph();
  if (&style == rubyTextStyle_) {
    opened.ruby = true;
    OpenParagraph();
    paragraphs_.AppendText(u"(", format_.attr);
  }
  bool inSup = open_.Depth() >= 2 && open_[open_.Depth() - 2].style == supStyle_;
  if (link)
    Link(attributes,
         declaredMark == NoteMark::Reference || classMark == NoteMark::Reference || inSup);
  // A link whose text is a superscript is a note's mark too.
  if (&style == supStyle_ && open_.Depth() >= 2 &&
      (open_[open_.Depth() - 2].style->flags & RoleLink))
    NoteReferredTo(linkTarget_);
  if (roles & RoleImage) Image(attributes);
}

// An ordered list counts from its start attribute (or, reversed, down from its item count),
// marked as its type attribute or its CSS says; an unordered one with bullets.
void EpubBuilder::StartList(std::string_view local, const char** attributes, const CssStyle& css,
                            Opened& opened) {
  bool ordered = local == "ol";
  ListStyle style = ListStyle::Disc;
  if (ordered) {
    const char* type = FindAttribute(attributes, "type");
    style = ListStyleOfType(type ? type : "");
  }
  if (int listStyle = css.Get(CssProperty::ListStyle); listStyle != kInherit)
    style = static_cast<ListStyle>(listStyle);
  bool reversed = ordered && FindAttribute(attributes, "reversed");
  int next = 1;
  if (const char* start = FindAttribute(attributes, "start"))
    next = ParseNumber(start, next);
  else if (reversed)
    next = 0;  // counted down from the number of items, unknown here
  lists_.push_back({style, next, reversed ? -1 : 1});
  opened.list = static_cast<int>(lists_.size()) - 1;
}

// The item's marker waits for the item's first text, so that an item made of paragraphs shows
// it on the first paragraph's line.
void EpubBuilder::StartListItem(const char** attributes, const CssStyle& css) {
  List& list = lists_.back();
  if (const char* value = FindAttribute(attributes, "value"))
    list.next = ParseNumber(value, list.next);
  // The item's own list style wins over its list's.
  ListStyle style = list.style;
  if (int own = css.Get(CssProperty::ListStyle); own != kInherit)
    style = static_cast<ListStyle>(own);
  pendingMarker_ = ListMarker(style, list.next);
  list.next += list.step;
}

// The book's CSS over the table's style: bold and italic for every element, the paragraph's
// alignment, indent and margins for those that make paragraphs, margins counted from the
// enclosing element's as the table's own are replaced.
void EpubBuilder::ApplyCss(const CssStyle& css, int roles, const FormattingState& outer) {
  ElementStyle own;
  own.bold = static_cast<std::uint8_t>(css.Get(CssProperty::Bold));
  own.italic = static_cast<std::uint8_t>(css.Get(CssProperty::Italic));
  if (IsBlock(roles)) own.align = static_cast<std::uint8_t>(css.Get(CssProperty::Align));
  ApplyStyle(own, format_);
  ApplyCssLooks(css, format_);
  if (!IsBlock(roles)) return;
  if (int indent = css.Get(CssProperty::TextIndent); indent != kInherit)
    format_.firstIndent = indent;
  if (int left = css.Get(CssProperty::MarginLeft); left != kInherit)
    format_.leftIndent = outer.leftIndent + left;
  if (int right = css.Get(CssProperty::MarginRight); right != kInherit)
    format_.rightIndent = outer.rightIndent + right;
}

// Books without epub:type name their notes only by the marks that lead to them: an element
// that such a mark named earlier in the book may be a note. It is read into the text, and taken
// back out when it ends and proves one.
void EpubBuilder::NoteReferredTo(const std::string& target) {
  if (pass_ == Pass::Main) inferred_.MarkLeadsTo(target);
}

void EpubBuilder::BeginTarget(const char* id, bool paragraphs) {
  if (paragraphs_.IsOpen() || titleStart_ >= 0 || !inferred_.IsTarget(path_, id)) return;
  // The element itself, already open; an inline anchor's paragraph is the block it opens.
  std::size_t depth = open_.Depth();
  if (!paragraphs) {
    int inParagraph = OpenInParagraph();
    if (inParagraph == 0) return;
    depth -= static_cast<std::size_t>(inParagraph) - 1;
    if (open_[depth - 1].style->flags & (RoleTitle | RoleContent)) return;
  }
  inferred_.Begin(
      path_, id, depth, Position(),
      {paragraphs_.Here(), coverPending_, lists_.size(), lists_.empty() ? 0 : lists_.back().next});
}

void EpubBuilder::TakeBack(const EpubInferredNotes::Start& start) {
  CloseParagraph();
  paragraphs_.Rewind(start.paragraphs);
  coverPending_ = start.coverPending;
  if (!lists_.empty() && lists_.size() == start.lists) lists_.back().next = start.listNext;
  noteItems_.insert(item_);
}

// The elements open from the innermost that makes paragraphs on, 0 when none does.
int EpubBuilder::OpenInParagraph() const {
  for (std::size_t k = open_.Depth(); k-- > 0;)
    if (IsBlock(open_[k].style->flags)) return static_cast<int>(open_.Depth() - k);
  return 0;
}

// A note starts a paragraph of its number, so that the pop-up of one note ends at the next.
void EpubBuilder::StartNote(bool numbered) {
  CloseParagraph();
  if (!numbered) return;
  FormattingState note = format_;
  ApplyStyle(FindStyle(u">notenumber", StyleSet::Xhtml), format_);
  format_.flags |= kParaHeading;
  OpenParagraph();
  paragraphs_.AppendText(Wide(std::to_string(++noteNumber_)), format_.attr);
  CloseParagraph();
  format_ = note;
  ApplyStyle(FindStyle(u">note", StyleSet::Xhtml), format_);
}

void EpubBuilder::EndElement(const char*) {
  if (hiddenDepth_ > 0) {
    styles_.EndHidden(hiddenDepth_);
    lastFactsValid_ = false;  // a style element may have ended
    --hiddenDepth_;
    return;
  }
  if (open_.Empty()) return;
  const Opened opened = open_.Top().extra;
  int roles = open_.Top().style->flags;
  bool shown = pass_ == Pass::Main || noteDepth_ > 0;
  if (shown && contentDepth_ > 0) {
    if (opened.ruby && paragraphs_.IsOpen()) paragraphs_.AppendText(u")", format_.attr);
    if (opened.listItem && !pendingMarker_.empty()) OpenParagraph();
    if (roles & RoleParagraph) CloseParagraph();
    if (roles & RoleLink) {
      paragraphs_.EndLink();
      linkTarget_.clear();
    }
    if ((roles & RoleTitle) && titleStart_ >= 0) {
      CloseParagraph();
      int count = tables_.paragraphs.Count() - titleStart_;
      if (count > 0 && pass_ == Pass::Main) headings_.push_back({opened.level, titleStart_, count});
      titleStart_ = -1;
    }
    if (opened.tablePart != TablePart::None) {
      CloseParagraph();
      grids_.End(opened.tablePart);
    }
  }
  open_.Leave(format_);
  styles_.Leave();
  if (shown && contentDepth_ > 0) {
    if (roles & RoleSpaceAfter) paragraphs_.MarkSpace();
    if ((roles & RoleEmptyAfter) || opened.breakAfter) {
      CloseParagraph();
      paragraphs_.AppendEmpty();
    }
    if (opened.breakAfter) paragraphs_.BreakBeforeNext(kBreakPage);
    if (opened.keepAfter) {
      CloseParagraph();
      paragraphs_.KeepLastWithNext();
    }
    paragraphs_.SpaceBeforeNext(opened.marginBottom);
  }
  if (opened.preformatted) --preDepth_;
  if (opened.list >= 0 && !lists_.empty()) lists_.pop_back();
  if ((roles & RoleContent) && contentDepth_ > 0) --contentDepth_;
  if (noteDepth_ > 0) --noteDepth_;
  // Only the main pass has targets open.
  if (inferred_.Pending())
    if (const EpubInferredNotes::Start* start = inferred_.End(open_.Depth() + 1, Position()))
      TakeBack(*start);
}

void EpubBuilder::Text(std::string_view text) {
  textBytes_ += static_cast<std::int64_t>(text.size());
  if (hiddenDepth_ > 0) styles_.Text(text);
  if (hiddenDepth_ > 0 || contentDepth_ == 0) return;
  if (pass_ == Pass::Notes && noteDepth_ == 0) return;
  if (titleStart_ < 0) textInMember_ = true;
  if (preDepth_ > 0) {
    PreformattedText(text);
    return;
  }
  if (!paragraphs_.IsOpen()) {
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= 0x20; }))
      return;
    OpenParagraph();
  }
  runs_.ParagraphText(text);
}

// Preformatted text is a paragraph a line, its spaces kept: those that lead a line or follow
// another space are no-break spaces, which the layout neither drops nor stretches; a tab is four.
void EpubBuilder::PreformattedText(std::string_view text) {
  std::u16string units;
  AppendUtf8(text, units);
  std::u16string line;
  auto flush = [&] {
    if (line.empty()) return;
    OpenParagraph();
    paragraphs_.AppendText(line, format_.attr);
    line.clear();
  };
  for (char16_t c : units) {
    // The line break right after the start tag is not a line of its own.
    bool first = preFresh_;
    preFresh_ = false;
    if (c == u'\r') continue;
    if (c == u'\n') {
      if (first) continue;
      flush();
      OpenParagraph();
      CloseParagraph();
    } else {
      bool afterSpace = line.empty() ? !paragraphs_.IsOpen() || paragraphs_.EndedWithSpace()
                                     : line.back() == u' ' || line.back() == kNoBreakSpace;
      AppendKeepingSpaces(std::u16string_view(&c, 1), afterSpace, line);
    }
  }
  flush();
}

void EpubBuilder::OpenParagraph() {
  if (paragraphs_.IsOpen()) return;
  coverPending_ = false;
  paragraphs_.Open();
  if (pendingMarker_.empty()) return;
  paragraphs_.AppendText(pendingMarker_, format_.attr);
  pendingMarker_.clear();
}

void EpubBuilder::CloseParagraph() {
  if (paragraphs_.IsOpen()) paragraphs_.Close();
}

void EpubBuilder::Link(const char** attributes, bool noteref) {
  const char* href = FindAttribute(attributes, "href");
  if (!href) return;
  std::string fragment;
  std::string target = ResolveHref(path_, href, &fragment);
  // Links out of the book are inert.
  if (target.empty()) return;
  ApplyStyle(FindStyle(noteref ? u">noteref" : u">link", StyleSet::Xhtml), format_);
  OpenParagraph();
  std::string anchor = "#" + target + (fragment.empty() ? "" : "#" + fragment);
  paragraphs_.StartLink(tables_.pool.Add(Wide(anchor)), noteref);
  linkTarget_ = fragment.empty() ? std::string() : anchor.substr(1);
  if (noteref) NoteReferredTo(linkTarget_);
}

void EpubBuilder::Image(const char** attributes) {
  const char* src = FindAttribute(attributes, "src");
  if (!src) src = FindAttribute(attributes, kXlinkHref);
  if (!src) src = FindAttribute(attributes, "href");
  if (!src) return;
  std::u16string name = Wide(ResolveHref(path_, src, nullptr));
  if (name.empty()) return;
  const char* alt = FindAttribute(attributes, "alt");
  const std::u16string words = alt ? MetadataText(Wide(alt)) : std::u16string();
  if (paragraphs_.IsOpen() && paragraphs_.Runs() > 0) {
    paragraphs_.AppendPictureRun(name, words);
    return;
  }
  CloseParagraph();
  // The cover shown first is not shown again by a cover page that holds nothing else.
  if (coverPending_ && name == cover_) {
    coverPending_ = false;
    return;
  }
  coverPending_ = false;
  paragraphs_.AppendPicture(name, words);
}

void EpubBuilder::OfferHeadings(HeadingSink& sink) const {
  if (tables_.bodies.empty()) return;
  int first = tables_.bodies[0].first;
  for (const EpubHeading& heading : headings_) {
    if (heading.first < first || heading.first >= first + tables_.bodies[0].count) continue;
    sink.AddHeading(heading.level, heading.first - first, heading.count, 0,
                    FilePos{heading.first - first, 0, 0});
  }
}

void EpubBuilder::AppendStyled(std::string_view styleName, std::u16string_view text) {
  const FormattingState outer = format_;
  const ElementStyle& style = FindStyle(Wide(styleName), StyleSet::Xhtml);
  ApplyStyle(style, format_);
  if (style.flags & RoleHeading) format_.flags |= kParaHeading;
  OpenParagraph();
  paragraphs_.AppendText(text, format_.attr);
  CloseParagraph();
  format_ = outer;
}

}  // namespace tovin
