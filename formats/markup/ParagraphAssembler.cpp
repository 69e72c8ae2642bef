#include "formats/markup/ParagraphAssembler.h"

#include <algorithm>
#include <vector>

#include "core/Attr.h"
#include "core/Paragraph.h"
#include "core/TextFile.h"

namespace tovin {

namespace {

std::uint32_t PackIndents(const FormattingState& state) {
  auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 500)); };
  return clamp(state.firstIndent) << 20 | clamp(state.leftIndent) << 10 | clamp(state.rightIndent);
}

}  // namespace

ParagraphAssembler::LookKey ParagraphAssembler::KeyOf(const ParagraphLook& look) {
  return {look.indents | static_cast<std::uint64_t>(look.flags) << 30 |
              static_cast<std::uint64_t>(look.runBits) << 38,
          look.breakBefore | static_cast<std::uint32_t>(look.spaceBefore) << 8 |
              static_cast<std::uint32_t>(look.keepWithNext) << 24};
}

ParagraphAssembler::Mark ParagraphAssembler::Here() const {
  return {tables_.paragraphs.Count(), tables_.runs.Count(),         tables_.links.Count(),
          tables_.pooled.Count(),     tables_.pictureNames.Count(), charsBefore_,
          tables_.tables.Count(),     tables_.tableRows.Count()};
}

void ParagraphAssembler::Rewind(const Mark& mark) {
  tables_.paragraphs.Truncate(mark.paragraphs);
  tables_.runs.Truncate(mark.runs);
  tables_.links.Truncate(mark.links);
  tables_.pooled.Truncate(mark.pooled);
  tables_.pictureNames.Truncate(mark.pictures);
  tables_.pictureWords.Truncate(mark.pictures);
  // The cells of the paragraphs dropped go by the paragraphs they stand for.
  tables_.tables.Truncate(mark.tables);
  tables_.tableRows.Truncate(mark.tableRows);
  charsBefore_ = mark.charsBefore;
  nextBreak_ = 0;
  nextSpace_ = 0;
}

void ParagraphAssembler::Open() {
  pendingSpace_ = false;
  endedWithSpace_ = false;
  // The links of a paragraph left open by this one belong to no paragraph.
  if (openDepth_ > 0) DropLinks();
  ++openDepth_;
  firstRun_ = tables_.runs.Count();
  firstLink_ = tables_.links.Count();
  runs_ = 0;
  chars_ = 0;
  pendingAttr_ = format_.attr;
}

void ParagraphAssembler::Close() {
  if (openDepth_ <= 0) return;
  int lastRun = tables_.runs.Count() - 1;
  TextRun* last = runs_ > 0 && lastRun >= firstRun_ ? &tables_.runs[lastRun] : nullptr;
  if (last && (last->bits & TextRun::kSpaceAfter)) {
    last->bits &= ~TextRun::kSpaceAfter;
    --chars_;
  }
  int links = tables_.links.Count() - firstLink_;
  std::uint32_t look = 0;
  if (runs_ == 0 || chars_ <= 0) {
    DropLinks();
    AppendEmpty();
  } else if (last && runs_ == 1 && lastRun == firstRun_ && links == 0 && last->InFile() &&
             (last->bits & (TextRun::kSpaceBefore | TextRun::kSpaceAfter)) == 0 &&
             last->length <= ParagraphEntry::kMaxFileBytes &&
             FindLook(last->bits & (TextRun::kAttrBits | TextRun::kRaw), look)) {
    // One stretch of the file's text: the entry holds it, and the run goes.
    tables_.paragraphs.Append({charsBefore_, last->where,
                               ParagraphEntry::Bits(look, ParagraphEntry::FileText, last->length)});
    tables_.runs.PopBack();
    charsBefore_ += chars_;
    nextBreak_ = 0;
    nextSpace_ = 0;
  } else {
    for (int k = firstLink_; k < tables_.links.Count(); ++k)
      tables_.links[k].paragraph = tables_.paragraphs.Count();
    firstLink_ = tables_.links.Count();
    // A book of more looks than an entry can name shows the rest in the plain one, look 0.
    FindLook(0, look);
    tables_.paragraphs.Append(
        {charsBefore_, static_cast<std::uint32_t>(firstRun_),
         ParagraphEntry::Bits(look, ParagraphEntry::Runs, static_cast<std::uint32_t>(runs_))});
    charsBefore_ += chars_;
    nextBreak_ = 0;
    nextSpace_ = 0;
  }
  --openDepth_;
}

void ParagraphAssembler::DropLinks() {
  while (tables_.links.Count() > firstLink_) tables_.links.PopBack();
}

bool ParagraphAssembler::AddLook(const LookFields& fields, std::uint32_t& look) {
  std::uint32_t indents = PackIndents(format_);
  const ParagraphLook wanted{indents, fields.runBits, format_.flags, fields.breakBefore,
                             static_cast<std::uint16_t>(fields.spaceBefore)};
  const LookKey key = KeyOf(wanted);
  auto found = lookIndex_.find(key);
  if (found == lookIndex_.end()) {
    if (tables_.looks.size() > ParagraphEntry::kMaxLook) return false;
    found = lookIndex_.emplace(key, static_cast<std::uint32_t>(tables_.looks.size())).first;
    tables_.looks.push_back(wanted);
  }
  lastLookFields_ = fields;
  lastLook_ = found->second;
  look = lastLook_;
  return true;
}

void ParagraphAssembler::Split() {
  // An open link keeps the part it covers here and goes on from the new paragraph's start.
  if (linkTarget_ && chars_ > linkStart_) AppendLink();
  Close();
  Open();
  linkStart_ = 0;
}

void ParagraphAssembler::OpenBody(std::u16string name) {
  tables_.bodies.push_back({tables_.paragraphs.Count(), 0, std::move(name)});
  charsBefore_ = 0;
  // A body starts afresh: nothing asked of the next paragraph by the last body carries over.
  nextBreak_ = 0;
  nextSpace_ = 0;
}

void ParagraphAssembler::CloseBody() {
  if (tables_.bodies.empty()) return;
  tables_.bodies.back().count = tables_.paragraphs.Count() - tables_.bodies.back().first;
  AppendEmpty();
}

void ParagraphAssembler::AddDescriptionBody() {
  if (tables_.bodies.empty()) return;
  tables_.bodies.push_back({0, tables_.bodies[0].first - 1, std::u16string(kDescriptionBody)});
}

void ParagraphAssembler::AppendEmpty() {
  tables_.paragraphs.Append({charsBefore_, 0, ParagraphEntry::Bits(0, ParagraphEntry::Empty, 0)});
}

void ParagraphAssembler::AppendPicture(std::u16string_view name, std::u16string_view alt) {
  const std::uint32_t index = AddPictureName(name, alt);
  std::uint32_t look = 0;
  FindLook(0, look);
  tables_.paragraphs.Append(
      {charsBefore_, index, ParagraphEntry::Bits(look, ParagraphEntry::Picture, 0)});
  charsBefore_ += kPictureParagraphLength;
  nextBreak_ = 0;
  nextSpace_ = 0;
}

// A pending space with other attributes than the run that follows becomes a run of its own, so
// it keeps the attributes of where it stood. One space between words at most: a space already
// written makes it redundant.
bool ParagraphAssembler::SettlePendingSpace() {
  pendingSpace_ = false;
  if (endedWithSpace_) return false;
  if (pendingAttr_ == format_.attr) return true;
  AppendRun({u' ', 1, static_cast<std::uint32_t>(pendingAttr_) | TextRun::kInline}, 1, true);
  return false;
}

void ParagraphAssembler::AppendText(std::u16string_view text, Attr attr) {
  if (text.empty()) return;
  AppendRun(StoredText(text, attr), static_cast<int>(text.size()), text.back() == u' ');
}

std::uint32_t ParagraphAssembler::AddPictureName(std::u16string_view name,
                                                 std::u16string_view alt) {
  auto index = static_cast<std::uint32_t>(tables_.pictureNames.Count());
  tables_.pictureNames.Append(tables_.pool.Add(name));
  tables_.pictureWords.Append(alt.empty() ? nullptr : tables_.pool.Add(alt));
  return index;
}

void ParagraphAssembler::AppendPictureRun(std::u16string_view name, std::u16string_view alt) {
  MakeRoom(2);
  const std::uint32_t index = AddPictureName(name, alt);
  bool spaceBefore = SettleSpace();
  TextRun run{index, 1, format_.attr | kAttrImage | TextRun::kPicture};
  if (spaceBefore) run.bits |= TextRun::kSpaceBefore;
  AppendRun(run, 1 + spaceBefore, false);
}

// Up to two units go into the run itself, longer text into the pool.
TextRun ParagraphAssembler::StoredText(std::u16string_view text, std::uint32_t bits) {
  auto length = static_cast<std::uint32_t>(text.size());
  if (text.size() <= 2) {
    std::uint32_t units =
        text[0] | (text.size() > 1 ? static_cast<std::uint32_t>(text[1]) << 16 : 0);
    return {units, length, bits | TextRun::kInline};
  }
  return {PoolIndex(text), length, bits | TextRun::kPooled};
}

void ParagraphAssembler::StartLink(const char16_t* target, bool note) {
  if (openDepth_ > 0 && tables_.links.Count() - firstLink_ >= ParagraphEntry::kMaxCount) {
    Close();
    Open();
  }
  linkTarget_ = target;
  linkNote_ = note;
  // White space just before the link is not part of it, whether or not the text before it
  // arrived with that space (a parser's buffer may end between them).
  linkStart_ = chars_ + (pendingSpace_ && !endedWithSpace_ ? 1 : 0);
}

void ParagraphAssembler::EndLink() {
  if (linkTarget_) AppendLink();
  linkTarget_ = nullptr;
}

void ParagraphAssembler::AppendLink() {
  if (openDepth_ <= 0 || tables_.links.Count() - firstLink_ >= ParagraphEntry::kMaxCount) return;
  // A space the link was to start after may have been dropped with the paragraph's end.
  const int start = std::min(linkStart_, chars_);
  tables_.links.Append({-1, start, chars_ - start, linkTarget_, linkNote_});
}

std::uint32_t ParagraphAssembler::PoolIndex(std::u16string_view text) {
  tables_.pooled.Append(tables_.pool.Add(text));
  return static_cast<std::uint32_t>(tables_.pooled.Count() - 1);
}

bool ParagraphAssembler::CanAppend(const ParagraphAssembler& part) const {
  return tables_.looks.size() + part.tables_.looks.size() <= ParagraphEntry::kMaxLook + 1;
}

void ParagraphAssembler::KeepLastWithNext() {
  const int last = tables_.paragraphs.Count() - 1;
  if (last < 0) return;
  ParagraphEntry& entry = tables_.paragraphs[last];
  ParagraphLook look = tables_.looks[static_cast<std::size_t>(entry.Look())];
  look.keepWithNext = true;
  // A book of more looks than entries can name breaks where it may.
  if (!lookIndex_.contains(KeyOf(look)) && tables_.looks.size() > ParagraphEntry::kMaxLook) return;
  entry.bits = ParagraphEntry::Bits(LookOf(look), entry.What(), entry.Count());
}

std::uint32_t ParagraphAssembler::LookOf(const ParagraphLook& look) {
  auto found = lookIndex_.emplace(KeyOf(look), static_cast<std::uint32_t>(tables_.looks.size()));
  if (found.second) tables_.looks.push_back(look);
  return found.first->second;
}

int ParagraphAssembler::AppendPart(const ParagraphAssembler& part) {
  const MarkupTables& from = part.tables_;
  const int paragraphs = tables_.paragraphs.Count();
  const auto runs = static_cast<std::uint32_t>(tables_.runs.Count());
  const auto pooled = static_cast<std::uint32_t>(tables_.pooled.Count());
  const auto pictures = static_cast<std::uint32_t>(tables_.pictureNames.Count());
  // Looks are numbered in the order they were first met, here as in part.
  std::vector<std::uint32_t> looks(from.looks.size());
  for (std::size_t k = 0; k < from.looks.size(); ++k) looks[k] = LookOf(from.looks[k]);
  // A pooled text may hold a zero unit: its length is that of the runs that show it.
  std::vector<std::uint32_t> lengths(static_cast<std::size_t>(from.pooled.Count()), ~0u);
  for (int k = 0; k < from.runs.Count(); ++k) {
    TextRun run = from.runs[k];
    if ((run.bits & TextRun::kPooled) && run.where < lengths.size())
      lengths[run.where] = run.length;
    if (run.bits & TextRun::kPooled) run.where += pooled;
    if (run.bits & TextRun::kPicture) run.where += pictures;
    tables_.runs.Append(run);
  }
  for (int k = 0; k < from.pooled.Count(); ++k) {
    const char16_t* text = from.pooled[k];
    std::uint32_t length = lengths[static_cast<std::size_t>(k)];
    tables_.pooled.Append(tables_.pool.Add(length == ~0u ? std::u16string_view(text)
                                                         : std::u16string_view(text, length)));
  }
  for (int k = 0; k < from.pictureNames.Count(); ++k) {
    const char16_t* alt = k < from.pictureWords.Count() ? from.pictureWords[k] : nullptr;
    AddPictureName(from.pictureNames[k], alt ? std::u16string_view(alt) : std::u16string_view());
  }
  for (int k = 0; k < from.paragraphs.Count(); ++k) {
    ParagraphEntry entry = from.paragraphs[k];
    entry.before += charsBefore_;
    if (entry.What() == ParagraphEntry::Runs) entry.where += runs;
    if (entry.What() == ParagraphEntry::Picture) entry.where += pictures;
    entry.bits = ParagraphEntry::Bits(looks[static_cast<std::size_t>(entry.Look())], entry.What(),
                                      entry.Count());
    tables_.paragraphs.Append(entry);
  }
  for (int k = 0; k < from.links.Count(); ++k) {
    LinkRecord link = from.links[k];
    link.paragraph += paragraphs;
    link.target = tables_.pool.Add(link.target);
    tables_.links.Append(link);
  }
  for (const auto& [name, paragraph] : from.anchors) tables_.anchors[name] = paragraph + paragraphs;
  // Tables are numbered in order, their rows and cells after those before them.
  const std::int32_t rows = tables_.tableRows.Count();
  const std::int32_t cells = tables_.tableCells.Count();
  for (int k = 0; k < from.tables.Count(); ++k) {
    TableRecord table = from.tables[k];
    table.firstEntry += paragraphs;
    table.firstRow += rows;
    table.firstCell += cells;
    tables_.tables.Append(table);
  }
  for (int k = 0; k < from.tableRows.Count(); ++k) {
    TableRowRecord row = from.tableRows[k];
    row.firstEntry += paragraphs;
    tables_.tableRows.Append(row);
  }
  for (int k = 0; k < from.tableCells.Count(); ++k) tables_.tableCells.Append(from.tableCells[k]);
  charsBefore_ += part.charsBefore_;
  return paragraphs;
}

}  // namespace tovin
