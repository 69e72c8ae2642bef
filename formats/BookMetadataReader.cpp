/*
 * Picks a metadata reader by the format found in a book's content and runs it, for callers with a
 * path or an open file. The reader's read function fills the metadata first; its cover function
 * runs later, on the same file, and is given that metadata. KeptErrors objects span the opening
 * and reading, so that no message gets out.
 */
#include "formats/BookMetadataReader.h"

#include <memory>
#include <new>

#include "core/BookSource.h"
#include "core/BufferedFile.h"
#include "core/FormatChoice.h"
#include "formats/TextFileFactory.h"
#include "formats/archive/ArchiveMember.h"
#include "formats/epub/EpubMetadata.h"
#include "formats/fictionbook/FictionBookMetadata.h"
#include "formats/html/HtmlMetadata.h"
#include "formats/mobi/MobiMetadata.h"
#include "formats/palm/PackedBook.h"
#include "platform/ErrorReport.h"

namespace tovin {

namespace {

// A picture book is its own cover.
constexpr char16_t kWholeFile[] = u"*";

// Succeeds without looking at the bytes. The non-empty cover is what lets ReadBookCover go on to
// ReadWholePicture.
bool ReadPicture(BufferedFile&, BookMetadata& out) {
  out.cover = kWholeFile;
  return true;
}

std::vector<std::uint8_t> ReadWholePicture(BufferedFile& file, const BookMetadata&,
                                           std::uint32_t limit) {
  std::vector<std::uint8_t> bytes;
  // Tested before the buffer is allocated; a file of exactly limit bytes is still read.
  if (file.Size() > limit) return bytes;
  bytes.resize(file.Size());
  file.Seek(0);
  // Cuts the buffer to what was really read. A negative result counts as 0, as it would otherwise
  // turn into a huge size.
  bytes.resize(static_cast<std::size_t>(std::max(0, file.Read(bytes.data(), file.Size()))));
  return bytes;
}

const MetadataReader kPictureReader{&ReadPicture, &ReadWholePicture};

// The reader of each format that has one.
const MetadataReader* ReaderOf(int format) {
  switch (format) {
    case kFormatFictionBook:
      return &FictionBookMetadataReader();
    case kFormatEpub:
      return &EpubMetadataReader();
    case kFormatHtml:
      return &HtmlMetadataReader();
    case kFormatMobi:
      return &MobiMetadataReader();
    case kFormatPng:
    case kFormatJpeg:
      return &kPictureReader;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<BufferedFile> OpenBookQuietly(std::u16string_view path) {
  KeptErrors quiet;
  std::unique_ptr<FileSource> source = OpenBookSource(path, &OpenArchiveMember, &OpenPackedBook);
  if (!source) return nullptr;
  return std::make_unique<BufferedFile>(std::move(source));
}

BookFacts ReadBookFacts(BufferedFile& file) {
  KeptErrors quiet;
  BookFacts facts;
  file.Seek(0);
  facts.format = ChooseBookFormat(file);
  if (const MetadataReader* reader = ReaderOf(facts.format)) {
    if (!reader->read(file, facts.metadata)) {
      // The reader may have filled some fields before it refused. Clearing them also empties
      // cover, so ReadBookCover returns nothing for such a book.
      facts.metadata = {};
      facts.readable = false;
    }
  }
  return facts;
}

std::optional<BookFacts> ReadBookFacts(std::u16string_view path) {
  std::unique_ptr<BufferedFile> file = OpenBookQuietly(path);
  if (!file) return std::nullopt;
  return ReadBookFacts(*file);
}

std::vector<std::uint8_t> ReadBookCover(std::u16string_view path, std::uint32_t limit) {
  std::unique_ptr<BufferedFile> file = OpenBookQuietly(path);
  if (!file) return {};
  BookFacts facts = ReadBookFacts(*file);
  const MetadataReader* reader = ReaderOf(facts.format);
  if (!reader || facts.metadata.cover.empty()) return {};
  // The KeptErrors inside ReadBookFacts ended with that call, so reading the cover needs its own.
  KeptErrors quiet;
  return reader->cover(*file, facts.metadata, limit);
}

}  // namespace tovin
