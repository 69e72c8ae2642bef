/*
 * Opens a MOBI book and writes it into the paragraph tables that the base class keeps. Parse loads
 * the book, wraps its documents as the byte source of textFile_, appends title, details and
 * contents labels, then has the builder read the bodies. The book stays loaded afterwards because
 * the documents, pictures and compression name are read from it. book_ is declared before
 * textFile_, so the documents are destroyed before the book they refer to.
 */
#include "formats/mobi/MobiFile.h"

#include "core/HeadingSink.h"
#include "core/ImageDecoder.h"
#include "core/OrderedPool.h"
#include "formats/epub/EpubBuilder.h"
#include "formats/epub/EpubPackage.h"
#include "formats/epub/ResourcePicture.h"
#include "formats/epub/SpinePool.h"
#include "formats/epub/TocHeadings.h"
#include "formats/mobi/MobiBook.h"
#include "formats/mobi/MobiDocuments.h"
#include "platform/ErrorReport.h"
#include "platform/Utf.h"

namespace tovin {

namespace {

// What one worker reads the book's documents through: a source of its own over the text the
// book holds, and the book's files, which only ever are read.
class MobiReader final : public SpinePool::Reader {
 public:
  MobiReader(MobiBook& book, std::u16string name, int blockSize)
      : documents_(book, std::move(name), blockSize), book_(book) {}
  DocumentSource& Documents() override { return documents_; }
  ResourceReader& Files() override { return book_; }

 private:
  MobiDocuments documents_;
  MobiBook& book_;
};

}  // namespace

// A count of zero or less means the default number of workers. workersAsked_ remembers an explicit
// count, which lets Parse use workers on a book below the size threshold.
MobiFile::MobiFile(const TextFileSetup& setup)
    : StyledTextFile(setup),
      parseWorkers_(setup.parseWorkers > 0 ? setup.parseWorkers : OrderedPool::DefaultWorkers()),
      workersAsked_(setup.parseWorkers > 0) {}

// Defined here because the header only declares MobiBook, and deleting it through unique_ptr needs
// the complete type.
MobiFile::~MobiFile() = default;

bool MobiFile::IsMobi(BufferedFile& file) { return MobiBook::IsMobi(file); }

bool MobiFile::Parse() {
  book_ = std::make_unique<MobiBook>();
  switch (book_->Load(File())) {
    case MobiBook::Problem::None:
      break;
    case MobiBook::Problem::Damaged:
      ReportError(u"Invalid or unsupported MOBI file");
      return false;
    case MobiBook::Problem::Encrypted:
      ReportError(u"This book is encrypted and cannot be opened");
      return false;
  }
  FileSource& source = File().Source();
  auto documents = std::make_unique<MobiDocuments>(*book_, source.Name(), source.BlockSizeOf());
  // Taken before ownership moves into textFile_, since the builder and the size count below still
  // need the documents.
  MobiDocuments& items = *documents;
  textFile_ = std::make_unique<BufferedFile>(std::move(documents));

  std::vector<EpubTocEntry> toc;
  book_->ReadContents(toc);
  EpubBuilder builder(tables_, items, Progress(), *book_);
  if (std::u16string title = book_->Title(); !title.empty()) builder.AppendStyled("h1", title);
  for (const std::u16string& line : {book_->Author(), book_->Language(), book_->Publisher()})
    if (!line.empty()) builder.AppendStyled("p", line);
  // Counted before the labels go in, so it is the index where the contents paragraphs begin.
  int tocFirst = tables_.paragraphs.Count();
  for (const EpubTocEntry& entry : toc) builder.AppendStyled("p", entry.label);
  builder.Paragraphs().AppendEmpty();

  builder.SetCover(FromUtf8(book_->Cover()));
  // A KF8 book's documents are read on workers as an EPUB book's members are.
  std::unique_ptr<SpinePool> pool;
  std::uint64_t bytes = 0;
  for (int item = 0; item < items.ItemCount(); ++item) bytes += items.ItemSize(item);
  const auto count = static_cast<std::uint64_t>(items.ItemCount());
  // Without an explicit worker count, the documents must average at least
  // kMinBytesPerPooledMember: ten documents need ten times that in total. Multiplying in 64 bits
  // avoids a rounded division.
  if (parseWorkers_ > 1 && count > 1 &&
      (workersAsked_ || bytes >= kMinBytesPerPooledMember * count)) {
    MobiBook& book = *book_;
    // The factory holds the book by reference and makes a separate reader at each call, so the
    // pool must not outlive book_.
    pool = std::make_unique<SpinePool>(
        items.ItemCount(),
        [&book, name = source.Name(), block = source.BlockSizeOf()] {
          return std::make_unique<MobiReader>(book, name, block);
        },
        FromUtf8(book_->Cover()), parseWorkers_);
  }
  // The builder gets a bare pointer, null when no pool was made, so the pool may be released only
  // after ReadBodies.
  builder.SetParts(pool.get());
  builder.ReadBodies();
  pool.reset();
  // The description is taken as the last body, so this has to follow ReadBodies.
  int description = static_cast<int>(tables_.bodies.size()) - 1;

  HeadingSink* headings = Headings();
  if (!headings) return true;
  // The book's own contents take precedence; headings gathered by the builder are offered only
  // when this answers false.
  if (OfferTocHeadings(toc, tocFirst, description, *this, *headings)) return true;
  builder.OfferHeadings(*headings);
  return true;
}

std::u16string MobiFile::Compression() { return book_ ? book_->Compression() : u""; }

DecodedImage MobiFile::DecodePicture(std::u16string_view name, const ImageDecoder& decoder,
                                     DrawingSurface& surface, int width, int height, int turn) {
  if (!book_) return DecodedImage{};
  return DecodeResourcePicture(decoder, *book_, ToUtf8(name), nullptr, surface, width, height,
                               turn);
}

}  // namespace tovin
