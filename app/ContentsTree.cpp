#include "app/ContentsTree.h"

#include "core/Document.h"
#include "core/TextFile.h"
#include "platform/Format.h"
#include "records/BookState.h"

namespace tovin {

namespace {

// Records and anchors keep the description body's own name; the list shows it as a plain word.
std::u16string ShownBodyName(std::u16string name) {
  return name == kDescriptionBody ? std::u16string(u"Description") : name;
}

}  // namespace

ContentsTree::ContentsTree(BookState& state, Document& document, const FilePos& reading)
    : state_(state), document_(document) {
  const int bodies = document.Main().BodyCount();
  const bool bodyRows = bodies >= 2;
  int initial = state.Find(reading, FindMode::SectionBefore);
  if (initial >= state.EntryCount() || state.Entry(initial).pos.body != reading.body) initial = -1;

  int running = bodyRows ? -1 : 0;
  // A bookmark goes one level below a heading or a body's row, beside another bookmark.
  bool afterBookmark = false;
  int nextBody = 0;
  auto addBodiesUpTo = [&](int last) {
    for (; nextBody <= last && nextBody < bodies; ++nextBody) {
      rows_.push_back({kImageOpenBook, 0, ~nextBody});
      running = -1;
      afterBookmark = false;
    }
  };
  for (int i = 0; i < state.EntryCount(); ++i) {
    const ContentsEntry& entry = state.Entry(i);
    if (bodyRows) addBodiesUpTo(entry.pos.body);
    if (!entry.IsBookmark())
      running = entry.level;
    else if (!afterBookmark)
      ++running;
    afterBookmark = entry.IsBookmark();
    if (i == initial) initialRow_ = static_cast<int>(rows_.size());
    rows_.push_back({entry.IsBookmark() ? kImagePencil : kImageHeadingLines, running + 1, i});
  }
  if (bodyRows) addBodiesUpTo(bodies - 1);
}

std::u16string ContentsTree::Text(int column, int data) const {
  if (data < 0)
    return column == 0 ? ShownBodyName(document_.Main().BodyName(~data)) : std::u16string();
  if (data >= state_.EntryCount()) return {};
  if (column == 0) return state_.EntryText(data, &document_);
  const FilePos& pos = state_.Entry(data).pos;
  const long long paragraphs = document_.TextFileFor(pos.body).ParagraphCount(pos.body);
  return FormatText(u"%d%%", {static_cast<long long>(pos.para) * 100 / (paragraphs + 1)});
}

bool ContentsTree::IsBookmark(int data) const {
  return data >= 0 && data < state_.EntryCount() && state_.Entry(data).IsBookmark();
}

std::u16string ContentsTree::BookmarkText(int data) const {
  return IsBookmark(data) ? state_.EntryText(data, &document_) : std::u16string();
}

bool ContentsTree::Edit(int data, std::u16string_view text) {
  if (!IsBookmark(data) || text == BookmarkText(data)) return false;
  state_.SetPendingText(data, text);
  return true;
}

void ContentsTree::Delete(int data) {
  if (IsBookmark(data)) state_.MarkDeleted(data);
}

}  // namespace tovin
