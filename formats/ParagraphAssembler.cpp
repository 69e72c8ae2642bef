/*
 * Builds the paragraph tables of a book from a stream of text, pictures and links. Open notes
 * where the new paragraph's runs and links begin, the append calls add to the tables, and Close
 * writes the entry that ties them together. charsBefore_ is the running position that each entry
 * records before its own length is added. Spaces are held back until it is known what follows
 * them.
 */
#include "formats/ParagraphAssembler.h"

#include <algorithm>

#include "core/Attr.h"
#include "core/Paragraph.h"

namespace tovin {

namespace {

std::uint32_t PackIndents(const FormattingState& state) {
  // Each indent has ten bits, so the limit of 500 keeps it out of its neighbour; negative indents
  // become 0.
  auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 500)); };
  return clamp(state.firstIndent) << 20 | clamp(state.leftIndent) << 10 | clamp(state.rightIndent);
}

}  // namespace

ParagraphAssembler::Mark ParagraphAssembler::Here() const {
  return {tables_.paragraphs.Count(), tables_.runs.Count(),   tables_.links.Count(),
          tables_.pooled.Count(),     tables_.pictureNames.Count(), charsBefore_};
}

// Takes back what was appended since Here, including the position. Strings already in the pool
// stay there, and the state of an open paragraph is not restored.
void ParagraphAssembler::Rewind(const Mark& mark) {
  tables_.paragraphs.Truncate(mark.paragraphs);
  tables_.runs.Truncate(mark.runs);
  tables_.links.Truncate(mark.links);
  tables_.pooled.Truncate(mark.pooled);
  tables_.pictureNames.Truncate(mark.pictures);
  charsBefore_ = mark.charsBefore;
}

void ParagraphAssembler::Open() {
  pendingSpace_ = false;
  endedWithSpace_ = false;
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
  if (runs_ > 0 && lastRun >= firstRun_) {
    TextRun& last = tables_.runs[lastRun];
    // A paragraph does not end in a space: the flag goes, and the space leaves the count with it.
    if (last.bits & TextRun::kSpaceAfter) {
      last.bits &= ~TextRun::kSpaceAfter;
      --chars_;
    }
  }
  int links = std::min(tables_.links.Count() - firstLink_, ParagraphEntry::kMaxCount);
  // An empty entry names no runs and does not move charsBefore_, so the next paragraph starts at
  // the same position.
  if (runs_ == 0 || chars_ <= 0) {
    AppendEmpty();
  } else {
    // Counts does not mask its arguments, so runs_ may be at most 1023 here: 1024 shifted by 8 is
    // bit 18, which would read as one link.
    tables_.paragraphs.Append({static_cast<std::uint32_t>(firstRun_), charsBefore_,
                               static_cast<std::uint32_t>(firstLink_), PackIndents(format_),
                               format_.flags | ParagraphEntry::Counts(runs_, links)});
    charsBefore_ += chars_;
  }
  --openDepth_;
}

void ParagraphAssembler::Split() {
  // An open link keeps the part it covers here and goes on from the new paragraph's start.
  if (linkTarget_ && chars_ > linkStart_) AppendLink();
  Close();
  Open();
  linkStart_ = 0;
}

void ParagraphAssembler::AppendEmpty() { tables_.paragraphs.Append({0, charsBefore_, 0, 0, 0}); }

void ParagraphAssembler::AppendPicture(std::u16string_view name) {
  auto index = static_cast<std::uint32_t>(tables_.pictureNames.Count());
  tables_.pictureNames.Append(tables_.pool.Add(name));
  tables_.paragraphs.Append({index, charsBefore_, 0, PackIndents(format_),
                             format_.flags | ParagraphEntry::kPicture});
  charsBefore_ += kPictureParagraphLength;
}

// A pending space with other attributes than the run that follows becomes a run of its own, so
// it keeps the attributes of where it stood. One space between words at most: a space already
// written makes it redundant.
bool ParagraphAssembler::SettlePendingSpace() {
  pendingSpace_ = false;
  if (endedWithSpace_) return false;
  // True leaves the space to the caller, to be joined to the run that follows.
  if (pendingAttr_ == format_.attr) return true;
  AppendRun({u' ', 1, static_cast<std::uint32_t>(pendingAttr_) | TextRun::kInline}, 1, true);
  return false;
}

void ParagraphAssembler::AppendText(std::u16string_view text, std::uint16_t attr) {
  // StoredText and back() both need at least one unit.
  if (text.empty()) return;
  AppendRun(StoredText(text, attr), static_cast<int>(text.size()), text.back() == u' ');
}

void ParagraphAssembler::AppendPictureRun(std::u16string_view name) {
  // Room for two, because a pending space may become a run of its own before the picture.
  MakeRoom(2);
  auto index = static_cast<std::uint32_t>(tables_.pictureNames.Count());
  tables_.pictureNames.Append(tables_.pool.Add(name));
  bool spaceBefore = SettleSpace();
  TextRun run{index, 1, format_.attr | kAttrImage | TextRun::kPicture};
  if (spaceBefore) run.bits |= TextRun::kSpaceBefore;
  // A joined space adds a character to the paragraph, while the run's own length stays 1.
  AppendRun(run, 1 + spaceBefore, false);
}

// Up to two units go into the run itself, longer text into the pool.
TextRun ParagraphAssembler::StoredText(std::u16string_view text, std::uint32_t bits) {
  auto length = static_cast<std::uint32_t>(text.size());
  if (text.size() <= 2) {
    // The first unit takes the low half: "ab" is stored as 0x00620061.
    std::uint32_t units = text[0] | (text.size() > 1 ? static_cast<std::uint32_t>(text[1]) << 16 : 0);
    return {units, length, bits | TextRun::kInline};
  }
  return {PoolIndex(text), length, bits | TextRun::kPooled};
}

void ParagraphAssembler::StartLink(const char16_t* target) {
  // A paragraph whose link count is full is ended, and the link starts in a fresh one. This comes
  // before linkStart_ is set, since Open resets chars_.
  if (openDepth_ > 0 && tables_.links.Count() - firstLink_ >= ParagraphEntry::kMaxCount) {
    Close();
    Open();
  }
  linkTarget_ = target;
  linkStart_ = chars_;
}

void ParagraphAssembler::EndLink() {
  if (linkTarget_) AppendLink();
  linkTarget_ = nullptr;
}

void ParagraphAssembler::AppendLink() {
  if (openDepth_ <= 0 || tables_.links.Count() - firstLink_ >= ParagraphEntry::kMaxCount) return;
  // The record keeps the target pointer itself, so the string must live as long as the tables.
  tables_.links.Append({linkStart_, chars_ - linkStart_, linkTarget_});
}

std::uint32_t ParagraphAssembler::PoolIndex(std::u16string_view text) {
  tables_.pooled.Append(tables_.pool.Add(text));
  return static_cast<std::uint32_t>(tables_.pooled.Count() - 1);
}

}  // namespace tovin
