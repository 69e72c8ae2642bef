#pragma once

#include <string_view>

#include "core/FilePos.h"
#include "platform/Geometry.h"

namespace tovin {

class Book;
class CoordinateMapper;
class FontCache;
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
  virtual void StopAutoscroll() = 0;
  // A click that no link, note or word took, in page coordinates: the progress bar or paging.
  virtual void ClickPage(Point page) = 0;
  // Whether a dictionary is selected (not ":Disable"), and the look-up of a word in it.
  virtual bool DictionarySelected() const = 0;
  virtual void LookUp(std::u16string_view word) = 0;
};

}  // namespace tovin
