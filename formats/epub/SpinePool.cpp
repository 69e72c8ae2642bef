#include "formats/epub/SpinePool.h"

#include <new>

#include "core/BufferedFile.h"
#include "core/OrderedPool.h"
#include "formats/epub/EpubArchive.h"
#include "formats/epub/SpineSource.h"
#include "platform/ErrorReport.h"

namespace tovin {

namespace {

// Members read ahead of the one joined, for each worker: enough to keep them busy while the
// builder joins, few enough that parts waiting to be joined hold little memory.
constexpr int kAheadPerWorker = 4;

// What one worker thread reads an EPUB book through: descriptors of its own.
class EpubReader final : public SpinePool::Reader {
 public:
  EpubReader(BufferedFile& book, const std::vector<std::string>& spine, int blockSize)
      : source_(book, spine, blockSize), files_(book) {
    files_.Scan();
  }
  DocumentSource& Documents() override { return source_; }
  ResourceReader& Files() override { return files_; }

 private:
  SpineSource source_;
  EpubArchive files_;
};

}  // namespace

SpinePool::SpinePool(BufferedFile& book, const std::vector<std::string>& spine, int blockSize,
                     std::u16string cover, int workers)
    : SpinePool(
          static_cast<int>(spine.size()),
          [&book, &spine, blockSize] {
            return std::make_unique<EpubReader>(book, spine, blockSize);
          },
          std::move(cover), workers) {}

SpinePool::SpinePool(int count, MakeReader makeReader, std::u16string cover, int workers)
    : makeReader_(std::move(makeReader)), cover_(std::move(cover)) {
  workers_.resize(static_cast<std::size_t>(workers));
  parts_.resize(static_cast<std::size_t>(count));
  pool_ = std::make_unique<OrderedPool>(count, workers, workers * kAheadPerWorker,
                                        [this](int item, int worker) { Read(item, worker); });
}

SpinePool::~SpinePool() = default;

void SpinePool::Read(int item, int worker) {
  auto& slot = parts_[static_cast<std::size_t>(item)];
  try {
    std::unique_ptr<Reader>& own = workers_[static_cast<std::size_t>(worker)];
    if (!own) own = makeReader_();
    auto part = std::make_unique<EpubPart>();
    part->builder =
        std::make_unique<EpubBuilder>(part->tables, own->Documents(), nullptr, own->Files());
    part->builder->SetCover(cover_);
    {
      KeptErrors kept;
      part->builder->ReadAlone(item, item == 0 && !cover_.empty());
      part->messages = kept.Messages();
    }
    slot = std::move(part);
  } catch (const std::bad_alloc&) {
    // The builder reads the member again itself, and runs out of memory as it would have.
    slot.reset();
  }
}

std::unique_ptr<EpubPart> SpinePool::Take(int item) {
  if (!pool_->Wait(item)) return nullptr;
  return std::move(parts_[static_cast<std::size_t>(item)]);
}

}  // namespace tovin
