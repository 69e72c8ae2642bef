#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formats/epub/EpubPart.h"

namespace tovin {

class BufferedFile;
class OrderedPool;

// Reads the spine members of an EPUB book on worker threads, one member a task, each into a
// part of its own, for the book's builder to join in spine order. Every worker reads the book
// file through descriptors of its own and touches nothing the caller uses: its messages, and
// its running out of memory, stay in its part.
class SpinePool final : public EpubPartSource {
 public:
  // The members of spine of the book file, which must be a file of its own
  // (FileSource::IsPlainFile), laid out at blockSize as the builder's source lays them; cover is
  // the picture the book shows first.
  SpinePool(BufferedFile& book, const std::vector<std::string>& spine, int blockSize,
            std::u16string cover, int workers);
  ~SpinePool() override;

  std::unique_ptr<EpubPart> Take(int item) override;

 private:
  struct Worker;
  void Read(int item, int worker);

  BufferedFile& book_;
  const std::vector<std::string>& spine_;
  const int blockSize_;
  const std::u16string cover_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::unique_ptr<EpubPart>> parts_;
  std::unique_ptr<OrderedPool> pool_;  // last: it stops before what its tasks use goes
};

}  // namespace tovin
