#pragma once

#include <string_view>

#include "core/FilePos.h"
#include "platform/DrawingSurface.h"
#include "platform/Geometry.h"

namespace tovin {

class Book;
class CoordinateMapper;
class FontCache;
class HighlightCommands;
class PageRenderer;
struct PageScene;
class TextFormatter;
class ViewHost;

// The reading view as the parts it owns see it (mouse, search, autoscroll): its window, its
// book and page, and the operations that move and repaint the page.
class ReadingView {
 public:
  virtual ~ReadingView() = default;

  virtual ViewHost& Host() = 0;
  virtual FontCache& Cache() = 0;
  virtual PageRenderer& Renderer() = 0;
  virtual PageScene& MutableScene() = 0;
  virtual const CoordinateMapper& Mapper() const = 0;
  // Null until the view has a book.
  virtual Book* GetDocument() const = 0;
  virtual TextFormatter* Formatter() const = 0;

  virtual void PushHistory() = 0;
  virtual void GoTo(const FilePos& pos) = 0;
  virtual void MoveTo(const FilePos& pos) = 0;
  virtual void RepaintAll() = 0;
  // Line k of a column painted at once, with an underline unless kNoUnderline.
  virtual void RepaintLine(int column, int k, Colour underline) = 0;
  virtual void RepaintGauge() = 0;
  virtual void RepaintGaugeIfChanged() = 0;
  // Lays out the next page without repainting; false at the end of the body.
  virtual bool TurnPage() = 0;
  // Hides the pop-up box and the typed-input box; true when one of them was shown.
  virtual bool HideBoxes() = 0;
  virtual Colour AutoscrollUnderline() const = 0;
  virtual void StopAutoscroll() = 0;
  // A click that no link, note or word took, in page coordinates: the progress bar or paging.
  virtual void ClickPage(Point page) = 0;
  // Whether a dictionary is selected (not ":Disable"), and the look-up of a word in it.
  virtual bool DictionarySelected() const = 0;
  virtual void LookUp(std::u16string_view word) = 0;
  // The book's highlights as the mouse offers them.
  virtual HighlightCommands& Highlighter() = 0;
};

}  // namespace tovin
