#include "app/qt/LibraryCommand.h"

#include <QTimer>

#include "app/LibraryController.h"
#include "app/qt/LibraryWindow.h"
#include "resources/CommandIds.h"

namespace tovin {

namespace {

// The folders are scanned again a little after start, when the first page has been painted.
constexpr int kScanAfterStartMs = 1500;

}  // namespace

LibraryCommand::LibraryCommand(QWidget* owner, std::function<bool(const std::u16string&)> open,
                               std::function<void()> noteReading)
    : owner_(owner), open_(std::move(open)), noteReading_(std::move(noteReading)) {}

LibraryCommand::~LibraryCommand() = default;

bool LibraryCommand::OnCommand(unsigned id) {
  if (id != command::kLibrary) return false;
  Show();
  return true;
}

bool LibraryCommand::OnUpdateCommand(unsigned id, CommandState&) { return id == command::kLibrary; }

void LibraryCommand::MakeWindow() {
  if (!store_) store_ = std::make_unique<LibraryStore>(LibraryStore::DefaultLocation());
  if (window_) return;
  thumbnails_ = std::make_unique<ThumbnailCache>();
  controller_ = std::make_unique<LibraryController>(*store_, *thumbnails_);
  window_ = std::make_unique<LibraryWindow>(*controller_, open_, owner_);
}

void LibraryCommand::Show() {
  MakeWindow();
  if (noteReading_) noteReading_();
  window_->Present();
}

void LibraryCommand::ScanSoon() {
  QTimer::singleShot(kScanAfterStartMs, owner_, [this] {
    MakeWindow();
    window_->RefreshHidden();
  });
}

void LibraryCommand::NoteReading(Book& book, const FilePos& pos) {
  // Hand-overs of books that fail to open come by the hundred: the same page is noted once.
  const std::pair<const Book*, int> noted{&book, ReadingProgress(book, pos)};
  if (noted == lastNoted_) return;
  lastNoted_ = noted;
  if (!store_) store_ = std::make_unique<LibraryStore>(LibraryStore::DefaultLocation());
  tovin::NoteReading(*store_, book, pos);
}

}  // namespace tovin
