/*
 * Presents the reading view to assistive technology through Qt's accessibility interfaces. Control
 * comes in two ways: the view calls the static functions when its page, pop-up or link focus
 * changed, and these send events, while Qt calls the overrides to ask for text, children and
 * places. Text offsets count characters in the text that Page() caches, and book positions or
 * screen points are converted from and to them. The bar, the note and the link are registered with
 * Qt's accessibility cache, so they are deleted by id and not with delete.
 */
#include "view/qt/PageAccessible.h"

#include <QAccessible>
#include <algorithm>
#include <optional>
#include <utility>

#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "platform/qt/AccessibleFactory.h"
#include "platform/qt/QtConvert.h"
#include "records/Book.h"
#include "records/BookNaming.h"
#include "view/ReadingProgress.h"
#include "view/ViewController.h"
#include "view/qt/CTextView.h"
#include "view/qt/PageParts.h"

namespace tovin {

namespace {

// The title the book gives itself, else the bare file name of its path.
QString BookName(const Book& book) {
  // For "/books/a.txt" without a title the last slash is at 6, so the name is what follows from 7,
  // "a.txt"; a path without a slash is used whole.
  const std::u16string& path = book.FileName();
  const std::u16string title = BookTitleOf(path);
  const std::size_t cut = path.find_last_of(u'/');
  return ToQString(Displayable(!title.empty()                ? title
                               : cut == std::u16string::npos ? path
                                                             : path.substr(cut + 1)));
}

}  // namespace

// The children get the page while it is still being built, which works because their constructor
// just keeps the reference. Registering hands them to the cache, and the ids are needed later to
// delete them.
PageAccessible::PageAccessible(CTextView* view)
    : QAccessibleWidget(view, QAccessible::Document),
      gauge_(new GaugeAccessible(*this)),
      note_(new NoteAccessible(*this)) {
  gaugeId_ = QAccessible::registerAccessibleInterface(gauge_);
  noteId_ = QAccessible::registerAccessibleInterface(note_);
}

// The cache deletes what it holds when the program ends; the bar goes with the page before.
PageAccessible::~PageAccessible() {
  QAccessible::deleteAccessibleInterface(gaugeId_);
  QAccessible::deleteAccessibleInterface(noteId_);
  // The link exists once FocusLink() has made one; until then linkId_ stands for nothing.
  if (link_) QAccessible::deleteAccessibleInterface(linkId_);
}

void PageAccessible::Install() { InstallAccessible<CTextView, PageAccessible>(); }

void PageAccessible::PageChanged(CTextView* view) {
  // With no listener the page text isn't built and nothing is noted as told. The next announcement
  // then compares with what was last really sent, however many pages ago that was.
  if (!QAccessible::isActive()) return;
  // The cast relies on the factory from Install(), which makes a PageAccessible for a CTextView;
  // the query may also give null.
  auto* page = static_cast<PageAccessible*>(QAccessible::queryAccessibleInterface(view));
  if (!page) return;
  // Taking the announcement also notes it as told, so its result has to be sent here or the change
  // is lost to the listener.
  const Announcement told = page->TakeAnnouncement();
  if (told.nameChanged) {
    QAccessibleEvent event(page, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
  // Caret and progress are announced along with new text; a change of name alone ends here.
  if (!told.textChanged) return;
  // The whole page is reported as replaced from offset 0: the old text as removed, the new text as
  // inserted.
  QAccessibleTextUpdateEvent update(page, 0, told.removed, told.inserted);
  QAccessible::updateAccessibility(&update);
  // The caret stands at 0 on each page, and the event tells the listener to go on from the new
  // page's start.
  QAccessibleTextCursorEvent caret(page, 0);
  QAccessible::updateAccessibility(&caret);
  QAccessibleValueChangeEvent value(page->gauge_, page->gauge_->currentValue());
  QAccessible::updateAccessibility(&value);
}

void PageAccessible::PopupShown(CTextView* view) {
  if (!QAccessible::isActive()) return;
  auto* page = static_cast<PageAccessible*>(QAccessible::queryAccessibleInterface(view));
  if (!page) return;
  // The note is a lasting child that turns visible with the pop-up, so the event is sent for the
  // same object each time.
  QAccessibleEvent shown(page->note_, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

void PageAccessible::LinkFocused(CTextView* view) {
  if (!QAccessible::isActive()) return;
  auto* page = static_cast<PageAccessible*>(QAccessible::queryAccessibleInterface(view));
  if (page) page->FocusLink();
}

void PageAccessible::FocusLink() {
  const std::optional<std::size_t> focused = View()->Controller().Links().Focused();
  if (!focused) return;
  // The old link goes first, since link_ and linkId_ hold one at a time. The new one must be
  // registered before its focus event is sent.
  if (link_) QAccessible::deleteAccessibleInterface(linkId_);
  // The link keeps the page change count of this moment and counts as hidden as soon as the view's
  // count differs.
  link_ = new LinkAccessible(*this, *focused, View()->PageChanges());
  linkId_ = QAccessible::registerAccessibleInterface(link_);
  QAccessibleEvent event(link_, QAccessible::Focus);
  QAccessible::updateAccessibility(&event);
}

// Goes by the state, which covers both a lost view and a page that has changed since the link was
// made.
bool PageAccessible::LinkShown() const { return link_ && !link_->state().invisible; }

// Compares with what was last told and stores the new values in the same step. If "A" was told and
// the page now reads "B", removed is "A", inserted is "B", and a second call reports no change.
PageAccessible::Announcement PageAccessible::TakeAnnouncement() {
  Announcement told;
  if (QString name = text(QAccessible::Name); name != announcedName_) {
    announcedName_ = std::move(name);
    told.nameChanged = true;
  }
  QString now = ToQString(Page().Text());
  if (now != announced_) {
    told.textChanged = true;
    // The exchange copies the new text into announced_ and gives back the old one; it must come
    // before the next line, which moves the text away.
    told.removed = std::exchange(announced_, now);
    told.inserted = std::move(now);
  }
  return told;
}

CTextView* PageAccessible::View() const { return static_cast<CTextView*>(widget()); }

// Returns the cached member, so a later call that builds the page again changes what an earlier
// reference shows.
const PageText& PageAccessible::Page() const {
  CTextView* view = View();
  // Without a formatter the page text is empty and the page change count alone decides. built_ is
  // needed because builtFor_ starts at 0, which the view's count may equal before anything was
  // built.
  const TextFormatter* formatter = view->Controller().Formatter();
  // The selection and the search move the highlight without laying the page out again.
  const bool same = built_ && builtFor_ == view->PageChanges() &&
                    (!formatter || (formatter->HighlightStart() == highlightStart_ &&
                                    formatter->HighlightLength() == highlightLength_));
  if (same) return page_;
  page_ = formatter ? PageText(*formatter, view->Controller().GetDocument()) : PageText();
  builtFor_ = view->PageChanges();
  built_ = true;
  highlightStart_ = formatter ? formatter->HighlightStart() : FilePos{};
  highlightLength_ = formatter ? formatter->HighlightLength() : 0;
  return page_;
}

void* PageAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The text interface is a second base class, so the cast has to adjust the pointer before it
  // becomes void*.
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString PageAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name) return QAccessibleWidget::text(t);
  const ViewController& controller = View()->Controller();
  const Book* book = controller.GetDocument();
  const TextFormatter* formatter = controller.Formatter();
  // This test comes before the one for a book, so the dictionary page has its name with or without
  // a book.
  if (formatter && formatter->PageStart().body == -1) return QStringLiteral("Dictionary");
  if (!book) return {};
  // Reading the title opens the file: once a book.
  if (book->FileName() != namedPath_) {
    name_ = BookName(*book);
    namedPath_ = book->FileName();
  }
  return name_;
}

QAccessible::State PageAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

// The widgets on the page (the context menu while it runs), then the bar, the note and the link
// with the focus while it shows.
int PageAccessible::childCount() const {
  // The bar and the note are counted even while hidden and then report themselves invisible. With
  // one widget on the page the bar is 1, the note 2 and a link 3; the link comes last so that its
  // coming and going moves no other index.
  return QAccessibleWidget::childCount() + (LinkShown() ? 3 : 2);
}

QAccessibleInterface* PageAccessible::child(int index) const {
  const int widgets = QAccessibleWidget::childCount();
  if (index == widgets) return gauge_;
  if (index == widgets + 1) return note_;
  if (index == widgets + 2) return LinkShown() ? link_ : nullptr;
  return QAccessibleWidget::child(index);
}

// Must stay the reverse of child(): a change of order in one needs the same change in the other.
int PageAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const int widgets = QAccessibleWidget::childCount();
  if (child == gauge_) return widgets;
  if (child == note_) return widgets + 1;
  // The null test keeps a null child from matching a link_ that was never made.
  if (child && child == link_) return LinkShown() ? widgets + 2 : -1;
  return QAccessibleWidget::indexOfChild(child);
}

// Takes screen coordinates, as rect() gives them. The note is asked first because its box lies
// over the page; a hidden part has an empty rectangle and is passed over.
QAccessibleInterface* PageAccessible::childAt(int x, int y) const {
  if (note_->rect().contains(x, y)) return note_;
  if (LinkShown() && link_->rect().contains(x, y)) return link_;
  if (gauge_->rect().contains(x, y)) return gauge_;
  return QAccessibleWidget::childAt(x, y);
}

void PageAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  // The highlight is the one selection there is, index 0, whether the user or a search set it;
  // other indexes give 0 to 0.
  const auto highlight = Page().Highlight();
  const bool has = selectionIndex == 0 && highlight;
  *startOffset = has ? highlight->first : 0;
  *endOffset = has ? highlight->second : 0;
}

int PageAccessible::selectionCount() const { return Page().Highlight() ? 1 : 0; }

void PageAccessible::addSelection(int startOffset, int endOffset) {
  // The page holds a single highlight, so adding a selection replaces the present one.
  setSelection(0, startOffset, endOffset);
}

void PageAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex != 0) return;
  View()->Controller().Select({}, 0);
}

void PageAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  ViewController& controller = View()->Controller();
  TextFormatter* formatter = controller.Formatter();
  if (selectionIndex != 0 || !formatter) return;
  // Page offsets become book positions here; a stretch that has none leaves the selection as it
  // was.
  const auto stretch = Page().BookStretch(startOffset, endOffset);
  if (!stretch) return;
  controller.Select(stretch->first, formatter->CharDistance(stretch->second, stretch->first));
}

QString PageAccessible::text(int startOffset, int endOffset) const {
  const std::u16string& text = Page().Text();
  const int length = static_cast<int>(text.size());
  // The start is clamped first because it is the lower bound for the end. With 10 characters, -3
  // to 4 becomes 0 to 4, 8 to 99 becomes 8 to 10, and 7 to 2 becomes an empty stretch at 7.
  startOffset = std::clamp(startOffset, 0, length);
  endOffset = std::clamp(endOffset, startOffset, length);
  return ToQString(std::u16string_view(text).substr(
      static_cast<std::size_t>(startOffset), static_cast<std::size_t>(endOffset - startOffset)));
}

QString PageAccessible::LineText(int offset, int step, int* startOffset, int* endOffset) const {
  const auto& lines = Page().Lines();
  const PageText::Line* near = Page().LineAt(offset);
  // The subtraction needs LineAt() to point into this same list. Of five lines, a step of 1 from
  // index 4 gives 5 and a step of -1 from index 0 gives -1; both end below with offsets of -1 and
  // no text.
  const int index = near ? static_cast<int>(near - lines.data()) + step : -1;
  if (index < 0 || index >= static_cast<int>(lines.size())) {
    *startOffset = *endOffset = -1;
    return {};
  }
  const PageText::Line& line = lines[static_cast<std::size_t>(index)];
  *startOffset = line.start;
  *endOffset = line.end;
  return text(line.start, line.end);
}

QString PageAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                     int* startOffset, int* endOffset) const {
  // Lines are those of the page's layout, which Qt can't know from the text; other boundaries are
  // left to its default.
  if (boundaryType != QAccessible::LineBoundary)
    return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
  return LineText(offset, 0, startOffset, endOffset);
}

QString PageAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
  if (boundaryType != QAccessible::LineBoundary)
    return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
  return LineText(offset, -1, startOffset, endOffset);
}

QString PageAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
  if (boundaryType != QAccessible::LineBoundary)
    return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
  return LineText(offset, 1, startOffset, endOffset);
}

int PageAccessible::characterCount() const { return Page().Length(); }

QRect PageAccessible::characterRect(int offset) const {
  const Rect box = Page().CharacterBox(offset);
  // An empty box means the offset has no place on the page. Otherwise the box goes from the
  // unrotated page to the window and then to the screen.
  if (box == Rect{}) return {};
  const ViewController& controller = View()->Controller();
  const QRect local = ToQRect(controller.Mapper().MapRect(box, controller.Scene().client));
  return local.translated(View()->mapToGlobal(QPoint(0, 0)));
}

// Goes the way of characterRect() backwards: screen, window, page, then offset.
int PageAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = View()->mapFromGlobal(point);
  const ViewController& controller = View()->Controller();
  return Page().OffsetAt(
      controller.Mapper().MapPointBack({local.x(), local.y()}, controller.Scene().client));
}

QString PageAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = std::clamp(offset, 0, characterCount());
  *endOffset = *startOffset;
  return {};
}

}  // namespace tovin
