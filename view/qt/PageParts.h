#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <cstddef>

#include "platform/Geometry.h"
#include "platform/qt/AccessibleLeaf.h"

namespace tovin {

class CTextView;
struct LinkStop;

// What the page shows besides its text, each a child of the page's interface without children
// of its own: the progress bar and the pop-up box of a note.
class PagePartAccessible : public AccessibleLeaf {
 public:
  explicit PagePartAccessible(QAccessibleInterface& page) : page_(page) {}

  bool isValid() const override { return View() != nullptr; }
  QAccessibleInterface* parent() const override { return &page_; }
  QAccessible::State state() const override;
  QRect rect() const override;

 protected:
  CTextView* View() const;
  // Whether it shows, and where on the unrotated page.
  virtual bool Shown() const = 0;
  virtual Rect PageRect() const = 0;

 private:
  QAccessibleInterface& page_;
};

// The progress bar along the page's bottom: a value, the characters read of the body's.
class GaugeAccessible : public PagePartAccessible, public QAccessibleValueInterface {
 public:
  using PagePartAccessible::PagePartAccessible;

  QAccessible::Role role() const override { return QAccessible::ProgressBar; }
  QString text(QAccessible::Text t) const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  QVariant currentValue() const override;
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override;
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

 protected:
  bool Shown() const override;
  Rect PageRect() const override;
};

// The box that shows a note or a bookmark's text over the page, a tool tip while it shows.
class NoteAccessible : public PagePartAccessible {
 public:
  using PagePartAccessible::PagePartAccessible;

  QAccessible::Role role() const override { return QAccessible::ToolTip; }
  QString text(QAccessible::Text t) const override;

 protected:
  bool Shown() const override;
  Rect PageRect() const override;
};

// The link or note mark the keys moved the focus to, for as long as the page it was found on
// shows; every move makes a new one, so that the focus moves from one to another.
class LinkAccessible : public PagePartAccessible {
 public:
  LinkAccessible(QAccessibleInterface& page, std::size_t index, unsigned pageChange)
      : PagePartAccessible(page), index_(index), pageChange_(pageChange) {}

  QAccessible::Role role() const override { return QAccessible::Link; }
  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;

 protected:
  bool Shown() const override { return Stop() != nullptr; }
  Rect PageRect() const override;

 private:
  const LinkStop* Stop() const;

  std::size_t index_;
  unsigned pageChange_;
};

}  // namespace tovin
