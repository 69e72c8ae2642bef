/*
 * Opens an EPUB book as text and decodes its pictures when they are drawn. Parse reads the
 * package, lays the spine members out as one source behind spineFile_, and drives an EpubBuilder
 * that fills the shared tables_: title, author and contents first, the bodies after. IsEpub is a
 * static check that needs no object. DecodePicture relies on mediaTypes_, which Parse takes from
 * the package, and on an archive of its own that it opens at the first picture.
 */
#include "formats/epub/EpubFile.h"

#include <cstring>

#include "core/HeadingSink.h"
#include "core/ImageDecoder.h"
#include "core/OrderedPool.h"
#include "formats/epub/EpubBuilder.h"
#include "formats/epub/EpubPackage.h"
#include "formats/epub/ResourcePicture.h"
#include "formats/epub/SpinePool.h"
#include "formats/epub/SpineSource.h"
#include "formats/epub/TocHeadings.h"
#include "platform/ErrorReport.h"
#include "platform/Utf.h"

namespace tovin {

// Zero or less asks for the default worker count. workersAsked_ keeps the difference, since Parse
// lets a caller's own number override its size threshold.
EpubFile::EpubFile(const TextFileSetup& setup)
    : StyledTextFile(setup),
      parseWorkers_(setup.parseWorkers > 0 ? setup.parseWorkers : OrderedPool::DefaultWorkers()),
      workersAsked_(setup.parseWorkers > 0) {}

EpubFile::~EpubFile() = default;

bool EpubFile::IsEpub(BufferedFile& file) {
  std::uint8_t head[4] = {};
  file.Seek(0);
  // The four signature bytes are checked first, so a file that is no ZIP is turned away before an
  // archive scan.
  if (file.Read(head, 4) != 4 || std::memcmp(head, "PK\x03\x04", 4) != 0) return false;
  EpubArchive archive(file);
  return archive.Scan() && IsEpubArchive(archive);
}

bool EpubFile::Parse() {
  EpubArchive archive(File());
  EpubPackage package;
  EpubProblem problem =
      archive.Scan() ? ReadEpubPackage(archive, package) : EpubProblem::NoContainer;
  switch (problem) {
    case EpubProblem::None:
      break;
    case EpubProblem::NoContainer:
      ReportError(u"Not an EPUB book: META-INF/container.xml names no package document");
      return false;
    case EpubProblem::NoPackage:
      ReportError(u"Not an EPUB book: the package document is missing or has no spine");
      return false;
    case EpubProblem::Encrypted:
      ReportError(u"This book is encrypted and cannot be opened");
      return false;
  }
  mediaTypes_ = std::move(package.mediaTypes);
  language_ = std::move(package.language);
  auto spine = std::make_unique<SpineSource>(File(), package.spine, File().Source().BlockSizeOf());
  // The reference stays good after the move below: ownership passes to spineFile_, but the object
  // stays where it is.
  SpineSource& items = *spine;
  spineFile_ = std::make_unique<BufferedFile>(std::move(spine));

  EpubBuilder builder(tables_, items, Progress(), archive);
  if (!package.title.empty()) builder.AppendStyled("h1", package.title);
  if (!package.author.empty()) builder.AppendStyled("p", package.author);
  // Taken before the contents lines are appended, so that OfferTocHeadings can tell where they
  // begin.
  int tocFirst = tables_.paragraphs.Count();
  for (const EpubTocEntry& entry : package.toc) builder.AppendStyled("p", entry.label);
  builder.Paragraphs().AppendEmpty();

  builder.SetCover(FromUtf8(package.cover));
  // A book file of its own is read by each worker through a descriptor of its own. Members
  // of a few kilobytes each cost less to read than to hand to another thread, unless the
  // workers were asked for.
  std::unique_ptr<SpinePool> pool;
  std::uint64_t spineBytes = 0;
  for (int item = 0; item < items.ItemCount(); ++item) spineBytes += items.ItemSize(item);
  // Without an explicit worker count the members must average kMinBytesPerPooledMember: ten
  // members need ten times that many bytes together.
  if (parseWorkers_ > 1 && package.spine.size() > 1 && File().Source().IsPlainFile() &&
      (workersAsked_ || spineBytes >= kMinBytesPerPooledMember * package.spine.size()))
    pool = std::make_unique<SpinePool>(File(), package.spine, File().Source().BlockSizeOf(),
                                       FromUtf8(package.cover), parseWorkers_);
  builder.SetParts(pool.get());
  builder.ReadBodies();
  // The builder was given a bare pointer, so the pool has to live until ReadBodies returns.
  pool.reset();
  int description = static_cast<int>(tables_.bodies.size()) - 1;

  HeadingSink* headings = Headings();
  if (!headings) return true;
  // The book's own contents, their titles in the description; without them, the headings.
  if (OfferTocHeadings(package.toc, tocFirst, description, *this, *headings)) return true;
  builder.OfferHeadings(*headings);
  return true;
}

DecodedImage EpubFile::DecodePicture(std::u16string_view name, const ImageDecoder& decoder,
                                     DrawingSurface& surface, int width, int height, int turn) {
  // Opened once and kept, so later pictures reuse the scan.
  if (!pictureArchive_) {
    pictureArchive_ = std::make_unique<EpubArchive>(File());
    pictureArchive_->Scan();
  }
  std::string path = ToUtf8(name);
  auto type = mediaTypes_.find(path);
  return DecodeResourcePicture(decoder, *pictureArchive_, path,
                               type == mediaTypes_.end() ? nullptr : &type->second, surface, width,
                               height, turn);
}

}  // namespace tovin
