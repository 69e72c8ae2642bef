#pragma once

#include <QAccessibleWidget>

#include "view/PageText.h"

namespace tovin {

class CTextView;
class GaugeAccessible;
class LinkAccessible;
class NoteAccessible;

// The reading view as assistive technology sees it: a read-only document named after the book
// whose text is the page on screen (PageText), with the caret at the page's start, the selection
// as its text selection, and the progress bar and a note's pop-up box as children. The page text
// is built again only when the page changed.
class PageAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit PageAccessible(CTextView* view);
  ~PageAccessible() override;

  // Installs the factory that gives every reading view this interface.
  static void Install();
  // The view's page was laid out anew: tells the accessibility bus what it shows now, when one
  // listens.
  static void PageChanged(CTextView* view);
  // A note's pop-up box showed over the page: announced as a tool tip that shows.
  static void PopupShown(CTextView* view);
  // The keys moved the focus to a link or note mark: a child of its own takes the focus.
  static void LinkFocused(CTextView* view);

  // What changed since the bus was last told, noted as told.
  struct Announcement {
    bool nameChanged = false;
    bool textChanged = false;
    QString removed;
    QString inserted;
  };
  Announcement TakeAnnouncement();
  // What the bus is told when the keys moved the focus: a new child for the link focused.
  void FocusLink();

  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  CTextView* View() const;
  const PageText& Page() const;
  bool LinkShown() const;
  // The line step lines after the one holding offset.
  QString LineText(int offset, int step, int* startOffset, int* endOffset) const;

  // The page text, built again after a page change and when the highlight moved.
  mutable PageText page_;
  mutable unsigned builtFor_ = 0;  // the view's page change the text was built after
  mutable bool built_ = false;
  mutable FilePos highlightStart_;
  mutable int highlightLength_ = 0;
  // What the bus was last told: the page's text and the name.
  QString announced_;
  QString announcedName_;
  // The book's name and the path it was read for.
  mutable QString name_;
  mutable std::u16string namedPath_;
  // Held by the accessibility cache under their ids.
  GaugeAccessible* gauge_;
  NoteAccessible* note_;
  QAccessible::Id gaugeId_ = 0;
  QAccessible::Id noteId_ = 0;
  LinkAccessible* link_ = nullptr;
  QAccessible::Id linkId_ = 0;
};

}  // namespace tovin
