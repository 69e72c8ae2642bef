/*
 * Supplies the shared start of every book reader and the answers for requests a format does not
 * support: one body, no anchors, tables, pictures or language. A reader overrides the ones its
 * format can answer better.
 */
#include "core/TextFile.h"

#include <cstdint>

#include "core/BufferedFile.h"
#include "core/LoadProgress.h"

namespace tovin {

namespace {

// A book this big builds an index of many megabytes, which is cheaper to fill on large pages.
constexpr std::uint32_t kLargeBook = 16 * 1024 * 1024;

}  // namespace

TextFile::TextFile(const TextFileSetup& setup)
    : file_(setup.file),
      format_(setup.format),
      encoding_(setup.encoding),
      progress_(setup.progress),
      headings_(setup.headings),
      images_(setup.images) {
  if (progress_) progress_->Begin(file_->Size());
  // This runs before the derived reader's own constructor, so the preference is set before the
  // reader puts any index in the arena.
  if (file_ && file_->Size() >= kLargeBook) heap_.PreferLargePages();
}

TextFile::~TextFile() = default;

bool TextFile::GetImage(std::u16string_view, DrawingSurface&, int, int, int, ImageResult&) {
  return false;
}

void TextFile::ReleaseImages() {}

bool TextFile::IsPicture() { return false; }

int TextFile::BodyCount() { return 1; }

std::u16string TextFile::BodyName(int) { return u"Main"; }

std::u16string TextFile::Language() { return {}; }

std::u16string TextFile::Compression() { return {}; }

bool TextFile::FindAnchor(std::u16string_view, FilePos&) { return false; }

// Returning para unchanged rules nothing out, so a search over a reader without an index looks at
// every paragraph.
int TextFile::NextCandidate(int, int para, std::u16string_view, bool) { return para; }

bool TextFile::GetTable(int, int, TableShape&) { return false; }

bool TextFile::GetTableRow(int, int, int, TableRow&) { return false; }

}  // namespace tovin
