/*
 * Turns a body and paragraph number into an entry index, and that entry into text with attributes,
 * layout, links and pictures. Lengths and positions come from running totals kept in the entries,
 * so asking for them decodes nothing, and a text paragraph rebuilt later is cut or padded to the
 * same length. Text left in the file passes through bytes_ and units_, scratch buffers shared
 * between calls, whose content does not outlast the next read. The tables and the decoder have to
 * be ready before paragraphs are asked for. Images take a separate path, through a small cache.
 */
#include "formats/markup/StyledTextFile.h"

#include <algorithm>

#include "core/BufferedFile.h"

namespace tovin {

namespace {

constexpr char16_t kSoftHyphen = 0x00AD;
// Bytes of file text decoded at a time, and how far beyond them a piece may be read.
constexpr std::size_t kPieceBytes = 1 << 16;
// PieceEnd looks at the byte just after the wanted end, so a piece that is to be cut must be read
// with some bytes to spare.
constexpr std::size_t kPieceSlack = 32;
// Units of the longest reference the decoder replaces, "&" and ";" included.
constexpr std::size_t kLongestReference = 12;

// Control characters count as white space here; a no-break space (0x00A0) does not, and stays
// text.
bool IsGap(char16_t c) { return c <= 0x20 || c == kSoftHyphen; }

}  // namespace

StyledTextFile::StyledTextFile(const TextFileSetup& setup) : TextFile(setup), tables_(Heap()) {}

StyledTextFile::~StyledTextFile() = default;

BufferedFile& StyledTextFile::TextBytes() { return File(); }

// The range check for callers that take a body number: null means no such body. The pointer leads
// into tables_.bodies and holds only while that vector is unchanged.
const BodyRange* StyledTextFile::Body(int body) const {
  if (body < 0 || body >= static_cast<int>(tables_.bodies.size())) return nullptr;
  return &tables_.bodies[static_cast<std::size_t>(body)];
}

// The running total of text lengths ahead of an entry. An index past the end gives the last
// entry's total, a negative one or an empty table gives 0.
int StyledTextFile::Before(int entry) const {
  int count = tables_.paragraphs.Count();
  if (count == 0 || entry < 0) return 0;
  return tables_.paragraphs[std::min(entry, count - 1)].before;
}

// An entry's length is the next entry's total less its own, so the last entry only closes the one
// before it and has length 0 itself. Totals of 0, 12, 12, 30 give lengths 12, 0, 18 and 0.
int StyledTextFile::Length(int entry) const {
  if (entry < 0 || entry + 1 >= tables_.paragraphs.Count()) return 0;
  return std::max(0, Before(entry + 1) - Before(entry));
}

int StyledTextFile::ParagraphCount(int body) {
  const BodyRange* range = Body(body);
  return range ? range->count : 0;
}

int StyledTextFile::ParagraphLength(int body, int para) {
  const BodyRange* range = Body(body);
  if (!range || para < 0 || para >= range->count) return 0;
  return Length(range->first + para);
}

int StyledTextFile::ParagraphStart(int body, int para) {
  const BodyRange* range = Body(body);
  if (!range) return 0;
  // A para equal to count is allowed and gives the body's end, which EndPosition relies on. The
  // total is returned as stored, without subtracting the body's own start.
  return Before(range->first + std::clamp(para, 0, range->count));
}

int StyledTextFile::EndPosition(int body) {
  const BodyRange* range = Body(body);
  return range ? ParagraphStart(body, range->count) : 0;
}

int StyledTextFile::ParagraphAt(int body, int position) {
  const BodyRange* range = Body(body);
  if (!range) return 0;
  int end = EndPosition(body);
  if (position < 0 || position > end) return 0;
  // The end position belongs to no paragraph and gives count, one past the last, so the result is
  // not always a valid paragraph number.
  if (position == end) return range->count;
  int low = 0;
  int high = range->count;  // the answer is the last paragraph starting at or before position
  // Empty paragraphs share a start with the one after them, and the search settles on the last of
  // these. With starts 0, 10, 10 and an end of 25, position 10 moves low from 0 to 1 to 2 and
  // gives paragraph 2.
  while (high - low > 1) {
    int middle = low + (high - low) / 2;
    if (Before(range->first + middle) <= position)
      low = middle;
    else
      high = middle;
  }
  return low;
}

bool StyledTextFile::ReadRun(const TextRun& run, std::u16string& text) {
  text.clear();
  if (run.bits & TextRun::kInline) {
    // An inline run has no storage elsewhere: where itself holds one or two UTF-16 units, the
    // first in the low 16 bits.
    text += static_cast<char16_t>(run.where);
    if (run.length > 1) text += static_cast<char16_t>(run.where >> 16);
    return true;
  }
  if (run.bits & TextRun::kPooled) {
    if (run.where >= static_cast<std::uint32_t>(tables_.pooled.Count())) return false;
    // For pooled text length counts UTF-16 units, while for a file run below it counts bytes.
    text.assign(tables_.pooled[static_cast<int>(run.where)], run.length);
    return true;
  }
  if (run.bits & TextRun::kPicture) return false;
  bytes_.resize(run.length);
  TextBytes().Seek(run.where);
  // A short read fails the whole run, so a cut-off file never yields part of it from here.
  if (TextBytes().Read(bytes_.data(), static_cast<int>(run.length)) != static_cast<int>(run.length))
    return false;
  return decoder_.Decode(bytes_, (run.bits & TextRun::kRaw) != 0, text);
}

std::size_t StyledTextFile::PieceEnd(std::span<const std::uint8_t> bytes,
                                     std::size_t wanted) const {
  const bool wide = decoder_.GetKind() == XmlTextDecoder::Kind::Utf16LE ||
                    decoder_.GetKind() == XmlTextDecoder::Kind::Utf16BE;
  const std::size_t unit = wide ? 2 : 1;
  const bool little = decoder_.GetKind() == XmlTextDecoder::Kind::Utf16LE;
  auto at = [&](std::size_t k) -> unsigned {
    if (!wide) return bytes[k];
    return little ? bytes[k] | (bytes[k + 1] << 8) : (bytes[k] << 8) | bytes[k + 1];
  };
  // UTF-16 pieces must end on a whole unit, or every later unit would be read from the wrong byte.
  std::size_t cut = wanted - wanted % unit;
  // Not inside a UTF-8 sequence, nor between the CR and LF of one line end.
  if (decoder_.GetKind() == XmlTextDecoder::Kind::Utf8)
    while (cut > 0 && (bytes[cut] & 0xC0) == 0x80) --cut;
  // A CR just before the cut moves to the next piece, where a following LF is decoded together
  // with it.
  if (cut >= unit && at(cut - unit) == '\r') cut -= unit;
  // Not inside a reference: one is at most a dozen units, "&" to ";".
  for (std::size_t back = 1; back <= kLongestReference && back * unit <= cut; ++back) {
    const unsigned c = at(cut - back * unit);
    // Walking backwards, a ";" met first means the reference is already closed, so the cut may
    // stay. With "&am" before the cut and "p;" after it, "&" is found three units back and the cut
    // moves in front of it.
    if (c == ';') break;
    if (c == '&') return cut - back * unit;
  }
  return cut;
}

// Text kept in the file: white space collapsed, soft hyphens dropped, the character after one
// marked as a place where a line may break with a hyphen. The bytes are read and decoded a piece
// at a time, so a run of any length costs its text and attributes and no copy of them.
void StyledTextFile::AppendFileRun(const TextRun& run, int limit, std::u16string& text,
                                   std::vector<Attr>& attrs) {
  const Attr attr = run.Attr();
  const bool raw = (run.bits & TextRun::kRaw) != 0;
  // These three live across pieces but not across runs. White space at the start or end of a run
  // therefore leaves nothing behind; a space wanted there comes from the run's kSpaceBefore and
  // kSpaceAfter bits.
  bool inWord = false;
  bool gap = false;
  bool hyphen = false;
  std::uint64_t from = run.where;
  // Summed in 64 bits, since a 32-bit offset plus a length could wrap and end the loop at once.
  const std::uint64_t end = std::uint64_t{run.where} + run.length;
  while (from < end && static_cast<int>(text.size()) < limit) {
    // A piece and a little beyond it, to see where the piece may end.
    const std::size_t size =
        static_cast<std::size_t>(std::min<std::uint64_t>(end - from, kPieceBytes + kPieceSlack));
    bytes_.resize(size);
    TextBytes().Seek(static_cast<std::uint32_t>(from));
    // Returning early keeps the text gathered so far; EntryParagraph pads the rest with spaces.
    if (TextBytes().Read(bytes_.data(), static_cast<int>(size)) != static_cast<int>(size)) return;
    const std::size_t cut = size > kPieceBytes ? PieceEnd(bytes_, kPieceBytes) : size;
    // A cut of 0 would leave from where it is and loop forever, so the whole read is taken
    // instead.
    const std::size_t piece = cut > 0 ? cut : size;
    if (!decoder_.Decode(std::span<const std::uint8_t>(bytes_.data(), piece), raw, units_)) return;
    from += piece;
    for (char16_t c : units_) {
      if (static_cast<int>(text.size()) >= limit) return;
      if (c == kSoftHyphen) {
        // Only a soft hyphen inside a word counts. In "co", soft hyphen, "op" the second "o" gets
        // kAttrHyphenBefore; white space before the next letter cancels the mark.
        hyphen = inWord;
        continue;
      }
      if (IsGap(c)) {
        // The space is only noted here and written when another word follows, so "ab", two spaces
        // and "cd" become the five units "ab cd".
        gap = gap || inWord;
        inWord = false;
        hyphen = false;
        continue;
      }
      if (gap) {
        text += u' ';
        attrs.push_back(attr);
        gap = false;
        if (static_cast<int>(text.size()) >= limit) return;
      }
      text += c;
      attrs.push_back(hyphen ? static_cast<Attr>(attr | kAttrHyphenBefore) : attr);
      hyphen = false;
      inWord = true;
    }
  }
}

Paragraph StyledTextFile::GetParagraph(int body, int para) {
  const BodyRange* range = Body(body);
  if (!range || para < 0 || para >= range->count) return {};
  int index = range->first + para;
  if (index >= tables_.paragraphs.Count()) return {};
  Paragraph paragraph = EntryParagraph(index);
  paragraph.cell = CellOf(index);
  return paragraph;
}

// The search finds the first table starting after the entry; the one before it is the only
// candidate, and its entryCount decides. With tables at entry 5 (3 entries) and 20, entry 7 is in
// table 0 and entry 9 in none.
int StyledTextFile::TableOf(int entry) const {
  // Tables are kept in the order of their paragraphs, and none holds another.
  int low = 0;
  int high = tables_.tables.Count();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (tables_.tables[middle].firstEntry <= entry)
      low = middle + 1;
    else
      high = middle;
  }
  if (low == 0) return -1;
  const TableRecord& table = tables_.tables[low - 1];
  return entry - table.firstEntry < table.entryCount ? low - 1 : -1;
}

TableCell StyledTextFile::CellOf(int entry) const {
  const int table = TableOf(entry);
  if (table < 0) return {};
  const TableRecord& record = tables_.tables[table];
  // Cells run parallel to paragraphs, one record for each paragraph of the table, so the offset
  // within the table serves both. A cell with several paragraphs has as many records.
  const int at = record.firstCell + entry - record.firstEntry;
  if (at < 0 || at >= tables_.tableCells.Count()) return {};
  const TableCellRecord& cell = tables_.tableCells[at];
  return {table,      cell.row,   cell.column,  cell.columnSpan, cell.rowSpan,
          cell.flags, cell.width, cell.padding, cell.lines};
}

// Table numbers count through the whole file, not through one body, so a table that starts outside
// the given body is refused and out is left untouched.
bool StyledTextFile::GetTable(int body, int table, TableShape& out) {
  const BodyRange* range = Body(body);
  if (!range || table < 0 || table >= tables_.tables.Count()) return false;
  const TableRecord& record = tables_.tables[table];
  if (record.firstEntry < range->first || record.firstEntry >= range->first + range->count)
    return false;
  out.firstParagraph = record.firstEntry - range->first;
  out.paragraphCount = std::min(record.entryCount, range->count - out.firstParagraph);
  out.rows = record.rowCount;
  out.columns = record.columns;
  out.headerRows = record.headerRows;
  out.border = record.border;
  out.padding = record.padding;
  out.separate = record.separate;
  out.spacingAcross = record.spacingAcross;
  out.spacingDown = record.spacingDown;
  out.width = record.width;
  out.leftIndent = record.leftIndent;
  out.rightIndent = record.rightIndent;
  return true;
}

bool StyledTextFile::GetTableRow(int body, int table, int row, TableRow& out) {
  TableShape shape;
  if (!GetTable(body, table, shape) || row < 0 || row > shape.rows) return false;
  const TableRecord& record = tables_.tables[table];
  // One row past the last is answered too, with the paragraph after the table, so that a row's end
  // can be taken from the start of the next.
  if (row == shape.rows) {
    out = {shape.firstParagraph + shape.paragraphCount, row};
    return true;
  }
  const int at = record.firstRow + row;
  if (at >= tables_.tableRows.Count()) return false;
  const TableRowRecord& entry = tables_.tableRows[at];
  // Turns a file-wide entry into a paragraph of the body: with the body at entry 30, the table at
  // 40 and the row at 43, the result is 10 + 3 = 13.
  out = {entry.firstEntry - record.firstEntry + shape.firstParagraph,
         std::clamp(entry.bandStart, 0, row)};
  return true;
}

std::u16string StyledTextFile::PictureWords(int at) const {
  const char16_t* words = at < tables_.pictureWords.Count() ? tables_.pictureWords[at] : nullptr;
  return words ? std::u16string(words) : std::u16string();
}

Paragraph StyledTextFile::EntryParagraph(int index) {
  const ParagraphEntry& entry = tables_.paragraphs[index];
  const ParagraphLook& look = tables_.looks[static_cast<std::size_t>(entry.Look())];
  auto setLayout = [&look](Paragraph& paragraph) {
    paragraph.breakBefore = look.breakBefore;
    paragraph.spaceBefore = look.spaceBefore;
    paragraph.keepWithNext = look.keepWithNext;
    // Three indents of 10 bits share one number, first, left and right from the top down, each 0
    // to 1023. A value of 30720 is 30 * 1024, a left indent of 30 and no others.
    paragraph.firstIndent = static_cast<int>((look.indents >> 20) & 1023);
    paragraph.leftIndent = static_cast<int>((look.indents >> 10) & 1023);
    paragraph.rightIndent = static_cast<int>(look.indents & 1023);
  };
  if (entry.What() == ParagraphEntry::Picture) {
    if (entry.where >= static_cast<std::uint32_t>(tables_.pictureNames.Count())) return {};
    const int at = static_cast<int>(entry.where);
    Paragraph picture = Paragraph::Picture(tables_.pictureNames[at], PictureWords(at));
    setLayout(picture);
    picture.flags = look.flags | kParaPicture;
    return picture;
  }
  int length = Length(index);
  // An empty paragraph returns before setLayout, so it carries none of its look's spacing or
  // indents.
  if (length == 0 || entry.What() == ParagraphEntry::Empty) return {};

  std::u16string text;
  std::vector<Attr> attrs;
  text.reserve(static_cast<std::size_t>(length));
  attrs.reserve(static_cast<std::size_t>(length));
  // Drops whatever goes beyond the length the tables promise, keeping text and attrs equally long.
  auto put = [&](char16_t c, Attr attr) {
    if (static_cast<int>(text.size()) >= length) return;
    text += c;
    attrs.push_back(attr);
  };
  // Its links are the run of records naming it.
  int firstLink = 0;
  // A lower-bound search, which needs the links sorted by paragraph; the loop after it counts
  // those that belong to this one.
  for (int high = tables_.links.Count(); firstLink < high;) {
    int middle = firstLink + (high - firstLink) / 2;
    if (tables_.links[middle].paragraph < index)
      firstLink = middle + 1;
    else
      high = middle;
  }
  int links = 0;
  while (firstLink + links < tables_.links.Count() &&
         tables_.links[firstLink + links].paragraph == index)
    ++links;
  std::vector<int> pictures;
  auto append = [&](const TextRun& run) {
    Attr attr = run.Attr();
    // The spaces around an inline picture are text: only the picture's own character names it.
    const Attr spaceAttr = static_cast<Attr>(attr & ~kAttrImage);
    if (run.bits & TextRun::kSpaceBefore) put(u' ', spaceAttr);
    if (run.bits & TextRun::kPicture) {
      // The picture's character is the number of its item. Links are added first, so with three
      // links the first picture is 3 and the second 4; the AddItem loops below must keep that
      // order.
      put(static_cast<char16_t>(links + static_cast<int>(pictures.size())), attr);
      bool known = run.where < static_cast<std::uint32_t>(tables_.pictureNames.Count());
      // An unknown picture still takes a place as -1 and becomes an empty item, or the numbers of
      // later pictures would shift.
      pictures.push_back(known ? static_cast<int>(run.where) : -1);
    } else if (run.InFile()) {
      AppendFileRun(run, length, text, attrs);
    } else if (ReadRun(run, units_)) {
      for (char16_t c : units_) put(c, attr);
    }
    if (run.bits & TextRun::kSpaceAfter) put(u' ', spaceAttr);
  };
  if (entry.What() == ParagraphEntry::FileText) {
    // A paragraph that is one stretch of file text has no stored run: its entry gives the place
    // and length, its look the bits.
    append(TextRun{entry.where, entry.Count(), look.runBits});
  } else {
    int first = static_cast<int>(entry.where);
    int last = std::min(first + static_cast<int>(entry.Count()), tables_.runs.Count());
    for (int r = first; r < last; ++r) append(tables_.runs[r]);
  }
  // Unreadable or short text is filled with spaces, because positions were counted from the stored
  // length. If 9 of 12 units arrive, three plain spaces follow.
  text.resize(static_cast<std::size_t>(length), u' ');
  attrs.resize(static_cast<std::size_t>(length), 0);

  Paragraph paragraph(std::move(text), std::move(attrs));
  for (int k = firstLink; k < firstLink + links; ++k) {
    const LinkRecord& link = tables_.links[k];
    int start = std::clamp(link.start, 0, length);
    // Keeps a link inside the text: in a paragraph of 10 units, a link at 8 with length 5 is cut
    // to 2.
    paragraph.AddItem({start, std::clamp(link.length, 0, length - start), link.target, link.note});
  }
  for (int at : pictures)
    paragraph.AddItem(at < 0
                          ? ParagraphItem{}
                          : ParagraphItem{0, 0, tables_.pictureNames[at], false, PictureWords(at)});
  setLayout(paragraph);
  paragraph.flags = look.flags;
  return paragraph;
}

int StyledTextFile::BodyCount() { return static_cast<int>(tables_.bodies.size()); }

std::u16string StyledTextFile::BodyName(int body) {
  const BodyRange* range = Body(body);
  if (!range) return {};
  if (body == 0 && range->name.empty()) return u"Main";
  return range->name;
}

// Anchors are stored as file-wide entries, so the body whose range holds the entry is looked up to
// make the number relative to it. An entry in no body counts as not found.
bool StyledTextFile::FindAnchor(std::u16string_view name, FilePos& out) {
  auto found = tables_.anchors.find(std::u16string(name));
  if (found == tables_.anchors.end()) return false;
  int index = found->second;
  for (std::size_t b = 0; b < tables_.bodies.size(); ++b) {
    const BodyRange& range = tables_.bodies[b];
    if (index >= range.first && index < range.first + range.count) {
      out = FilePos{index - range.first, 0, static_cast<int>(b)};
      return true;
    }
  }
  return false;
}

DecodedImage StyledTextFile::DecodePicture(std::u16string_view, const ImageDecoder&,
                                           DrawingSurface&, int, int, int) {
  return {};
}

bool StyledTextFile::GetImage(std::u16string_view name, DrawingSurface& surface, int maxWidth,
                              int maxHeight, int rotation, ImageResult& out) {
  const ImageDecoder* decoder = Images();
  if (!decoder) return false;
  const DecodedImage* picture =
      pictures_.Get(name, maxWidth, maxHeight, rotation, [&](int width, int height, int turn) {
        return DecodePicture(name, *decoder, surface, width, height, turn);
      });
  if (!picture) return false;
  // The bitmap is lent, not handed over: the cached picture keeps it, so use it before later
  // GetImage calls push that picture out or ReleaseImages clears the cache.
  out = {picture->bitmap.get(), picture->width, picture->height};
  return true;
}

void StyledTextFile::ReleaseImages() { pictures_.Clear(); }

}  // namespace tovin
