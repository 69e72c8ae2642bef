#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formats/markup/ElementStyle.h"
#include "formats/markup/MarkupTables.h"

namespace tovin {

// Builds the paragraph entries of a FictionBook file from its runs: one open paragraph at a time
// (nested ones count depth), the spaces between runs, links, and the characters of each body. A
// paragraph holds at most 1023 runs and 1023 links; a longer one goes on in a new paragraph, so
// no text is lost.
class ParagraphAssembler {
 public:
  // Entries take their indents and flags from format as it is when they are made.
  ParagraphAssembler(MarkupTables& tables, const FormattingState& format)
      : tables_(tables), format_(format), lookIndex_{{LookKey{}, 0}} {}

  // The most space above any paragraph, 1/25 inch: a column of any screen.
  static constexpr int kMaxSpaceBefore = 500;
  // The next paragraph of text or picture made begins a page at this level (kBreakChapter,
  // kBreakPage), or has at least this space above it; what was asked since the last one counts,
  // the most of it.
  void BreakBeforeNext(std::uint8_t level) { nextBreak_ = std::max(nextBreak_, level); }
  void SpaceBeforeNext(int space) {
    nextSpace_ = std::max(nextSpace_, std::clamp(space, 0, kMaxSpaceBefore));
  }
  void DropSpaceBeforeNext() { nextSpace_ = 0; }
  // The paragraph made last stays on the page of the one after it.
  void KeepLastWithNext();

  // How far the tables reach between two paragraphs, to go back to.
  struct Mark {
    int paragraphs, runs, links, pooled, pictures, charsBefore, tables, tableRows;
  };
  Mark Here() const;
  // Drops every paragraph, run, link and picture name made since mark, with no paragraph open.
  void Rewind(const Mark& mark);

  bool IsOpen() const { return openDepth_ > 0; }
  bool LinkOpen() const { return linkTarget_ != nullptr; }
  int Runs() const { return runs_; }
  void Open();
  void Close();
  // Closes and reopens the paragraph when moreRuns would not fit in it.
  void MakeRoom(int moreRuns) {
    if (openDepth_ > 0 && runs_ + moreRuns > ParagraphEntry::kMaxCount) Split();
  }

  // A body named name begins with the next paragraph; it counts its characters from 0.
  void OpenBody(std::u16string name);
  // The last body opened ends after the paragraphs made so far, and an empty one follows it.
  void CloseBody();
  // The description: the paragraphs before the first body, as the last body.
  void AddDescriptionBody();
  // The next paragraph is where the anchor leads.
  void AddAnchor(std::u16string name) {
    tables_.anchors[std::move(name)] = tables_.paragraphs.Count();
  }
  void AppendEmpty();
  // A paragraph that shows one picture; it counts 32 characters. alt: the words the book gives it
  // for who cannot see it.
  void AppendPicture(std::u16string_view name, std::u16string_view alt = {});

  // White space stood here: the next run gets a space before it.
  void MarkSpace() {
    if (openDepth_ <= 0 || runs_ == 0) return;
    pendingSpace_ = true;
    pendingAttr_ = format_.attr;
  }
  // Settles a pending space before a run with the current attributes: true when the run takes it
  // as its preceding space.
  bool SettleSpace() { return pendingSpace_ && SettlePendingSpace(); }
  bool EndedWithSpace() const { return endedWithSpace_; }
  // Every piece of text passes here: kept inline.
  void AppendRun(const TextRun& run, int characters, bool endsWithSpace) {
    MakeRoom(1);
    tables_.runs.Append(run);
    ++runs_;
    chars_ += characters;
    pendingSpace_ = false;
    endedWithSpace_ = endsWithSpace;
  }
  // Text with the given attributes, held in the run or pooled.
  void AppendText(std::u16string_view text, Attr attr);
  void AppendPictureRun(std::u16string_view name, std::u16string_view alt = {});
  // The run of non-empty text with the given bits, held in the run or pooled.
  TextRun StoredText(std::u16string_view text, std::uint32_t bits);
  // A pooled copy of the text, by its index in `pooled`.
  std::uint32_t PoolIndex(std::u16string_view text);

  // The link of an element covers the characters made until EndLink; no target, no link. A
  // note's link says so.
  void StartLink(const char16_t* target, bool note = false);
  void EndLink();

  // Whether the tables can take the paragraphs part made with its looks (they fit in the
  // entries' look numbers).
  bool CanAppend(const ParagraphAssembler& part) const;
  // Appends what part made, a body of its own read into tables of its own with no paragraph
  // left open, as if it had been made here: numbers of runs, links, texts, pictures, looks and
  // characters go on from these. Answers the index here of part's first paragraph.
  int AppendPart(const ParagraphAssembler& part);

 private:
  // The picture's number: the index of its name and words.
  std::uint32_t AddPictureName(std::u16string_view name, std::u16string_view alt);
  void Split();
  bool SettlePendingSpace();
  void AppendLink();
  // Forgets the links made since the paragraph opened.
  void DropLinks();
  // The format a look is made of: the paragraph's indents and flags, the bits of its run.
  struct LookFields {
    int firstIndent;
    int leftIndent;
    int rightIndent;
    std::uint32_t flags;
    std::uint32_t runBits;
    std::uint8_t breakBefore = 0;
    int spaceBefore = 0;
    bool operator==(const LookFields&) const = default;
  };
  struct LookKey {
    std::uint64_t fields = 0;    // indents, flags and run bits
    std::uint32_t vertical = 0;  // break and space before, keeping with the next
    bool operator==(const LookKey&) const = default;
  };
  static LookKey KeyOf(const ParagraphLook& look);
  struct LookKeyHash {
    std::size_t operator()(const LookKey& key) const {
      return std::hash<std::uint64_t>{}(key.fields ^
                                        (std::uint64_t{key.vertical} << 40 | key.vertical >> 24));
    }
  };
  // The index in `looks` of the current format with the given run bits, added when new; false
  // when it is new and `looks` is full. Paragraphs come in runs of one look: the last one is
  // compared first, field by field.
  bool FindLook(std::uint32_t runBits, std::uint32_t& look) {
    LookFields fields{
        format_.firstIndent, format_.leftIndent, format_.rightIndent, format_.flags, runBits,
        nextBreak_,          nextSpace_};
    if (fields == lastLookFields_) {
      look = lastLook_;
      return true;
    }
    return AddLook(fields, look);
  }
  bool AddLook(const LookFields& fields, std::uint32_t& look);
  std::uint32_t LookOf(const ParagraphLook& look);

  MarkupTables& tables_;
  const FormattingState& format_;
  int openDepth_ = 0;
  int charsBefore_ = 0;
  int chars_ = 0;
  int runs_ = 0;
  int firstRun_ = 0;
  int firstLink_ = 0;
  bool pendingSpace_ = false;
  Attr pendingAttr_ = 0;
  bool endedWithSpace_ = false;
  int linkStart_ = 0;
  const char16_t* linkTarget_ = nullptr;
  bool linkNote_ = false;
  // Looks by their packed fields, and the last one found.
  std::unordered_map<LookKey, std::uint32_t, LookKeyHash> lookIndex_;
  LookFields lastLookFields_{0, 0, 0, 0, 0};
  std::uint32_t lastLook_ = 0;
  std::uint8_t nextBreak_ = 0;
  int nextSpace_ = 0;
};

}  // namespace tovin
