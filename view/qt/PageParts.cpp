/*
 * Answers for the progress bar, the note's box and the focused link as children of the page. The
 * base class works out state and screen rectangle from two answers of the derived class, Shown()
 * and PageRect(). Nothing of the page is copied: each query asks the view's controller again, so
 * the answers follow the page without being told of changes. The link alone remembers something,
 * its index and the page change it belongs to.
 */
#include "view/qt/PageParts.h"

#include <optional>

#include "platform/qt/QtConvert.h"
#include "records/Book.h"
#include "view/LinkFocus.h"
#include "view/PageText.h"
#include "view/ReadingProgress.h"
#include "view/ViewController.h"
#include "view/qt/CTextView.h"

namespace tovin {

namespace {

std::optional<ReadingProgress> Progress(CTextView* view) {
  if (!view) return std::nullopt;
  const ViewController& controller = view->Controller();
  Book* book = controller.GetDocument();
  TextFormatter* formatter = controller.Formatter();
  // Both a book and a laid out page are needed; the callers turn the missing result into 0 or no
  // text.
  if (!book || !formatter) return std::nullopt;
  return ProgressOf(*book, *formatter);
}

}  // namespace

// Gives null when the page has no live view, which the callers test for.
CTextView* PagePartAccessible::View() const { return qobject_cast<CTextView*>(page_.object()); }

QAccessible::State PagePartAccessible::state() const {
  QAccessible::State state;
  state.readOnly = true;
  // View() must be tested first, because Shown() of the bar and the note uses the view without a
  // test.
  state.invisible = !View() || !Shown();
  return state;
}

QRect PagePartAccessible::rect() const {
  CTextView* view = View();
  if (!view || !Shown()) return {};
  const ViewController& controller = view->Controller();
  // PageRect() is on the unrotated page, so it is mapped to the window before it is moved to the
  // screen.
  const Rect window = controller.Mapper().MapRect(PageRect(), controller.Scene().client);
  return ToQRect(window).translated(view->mapToGlobal(QPoint(0, 0)));
}

QString GaugeAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) return QStringLiteral("Progress");
  if (t != QAccessible::Value) return {};
  const std::optional<ReadingProgress> progress = Progress(View());
  return progress ? ToQString(progress->Text()) : QString();
}

void* GaugeAccessible::interface_cast(QAccessible::InterfaceType type) {
  return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                             : nullptr;
}

QVariant GaugeAccessible::currentValue() const {
  const std::optional<ReadingProgress> progress = Progress(View());
  // Without progress both this and the maximum are 0.
  return progress ? progress->read : 0;
}

QVariant GaugeAccessible::maximumValue() const {
  const std::optional<ReadingProgress> progress = Progress(View());
  return progress ? progress->length : 0;
}

bool GaugeAccessible::Shown() const { return View()->Controller().Scene().geometry.gaugeVisible; }

Rect GaugeAccessible::PageRect() const { return View()->Controller().Scene().geometry.GaugeRect(); }

QString NoteAccessible::text(QAccessible::Text t) const {
  if (t != QAccessible::Name || !View() || !Shown()) return {};
  const PageScene& scene = View()->Controller().Scene();
  std::u16string text =
      PageText(scene.popupLines, {scene.popupBox.left, scene.popupBox.top}).Text();
  while (!text.empty() && text.back() == u'\n') text.pop_back();
  return ToQString(text);
}

bool NoteAccessible::Shown() const { return View()->Controller().Scene().popupVisible; }

Rect NoteAccessible::PageRect() const { return View()->Controller().Scene().popupBox; }

const LinkStop* LinkAccessible::Stop() const {
  CTextView* view = View();
  // An index means something just for the page it was taken from, so the count is compared before
  // the list is used. The pointer goes into the controller's list and is for use at once, not for
  // keeping.
  if (!view || view->PageChanges() != pageChange_) return nullptr;
  const std::vector<LinkStop>& stops = view->Controller().Links().Stops();
  return index_ < stops.size() ? &stops[index_] : nullptr;
}

QString LinkAccessible::text(QAccessible::Text t) const {
  const LinkStop* stop = Stop();
  if (!stop) return {};
  if (t == QAccessible::Name) return ToQString(stop->text);
  // Any kind of stop other than a plain link is described as a note.
  if (t == QAccessible::Description && stop->kind != LinkStop::Kind::Link)
    return QStringLiteral("Note");
  return {};
}

QAccessible::State LinkAccessible::state() const {
  QAccessible::State state = PagePartAccessible::state();
  state.focusable = true;
  // Shown() guards the use of the view. With no focus the optional is empty and equals no index.
  state.focused = Shown() && View()->Controller().Links().Focused() == index_;
  return state;
}

Rect LinkAccessible::PageRect() const {
  const LinkStop* stop = Stop();
  // A stop can have several boxes; the first stands for its place, and childAt() finds the link
  // there alone.
  return stop && !stop->boxes.empty() ? stop->boxes.front() : Rect{};
}

}  // namespace tovin
