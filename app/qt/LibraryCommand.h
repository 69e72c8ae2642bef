#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "view/CommandTarget.h"

class QWidget;

namespace tovin {

class Book;
class LibraryController;
class LibraryStore;
class LibraryWindow;
class ThumbnailCache;
struct FilePos;

// "Library..." (32850): the Library window over the library beside the book records. It also
// keeps the library told how far each book is read. The frame asks it after the view.
class LibraryCommand : public CommandTarget {
 public:
  // open: opens a book in the reader, true when it opened; noteReading: tells NoteReading how
  // far the book on screen is read, so that the window shows it.
  LibraryCommand(QWidget* owner, std::function<bool(const std::u16string& path)> open,
                 std::function<void()> noteReading);
  ~LibraryCommand() override;

  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(unsigned id, CommandState& state) override;

  void Show();
  // Scans the library's folders in the background a little later, without showing the window:
  // what changed while the reader was not running comes in.
  void ScanSoon();
  // The book is read up to the position now.
  void NoteReading(Book& book, const FilePos& pos);
  LibraryWindow* Window() const { return window_.get(); }

 private:
  void MakeWindow();

  QWidget* owner_;
  std::function<bool(const std::u16string&)> open_;
  std::function<void()> noteReading_;
  std::unique_ptr<LibraryStore> store_;
  std::unique_ptr<ThumbnailCache> thumbnails_;
  std::unique_ptr<LibraryController> controller_;
  std::unique_ptr<LibraryWindow> window_;
  std::pair<const Book*, int> lastNoted_{nullptr, -1};  // the book and percent noted last
};

}  // namespace tovin
