#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/epub/EpubPart.h"

namespace tovin {

class BufferedFile;
class DocumentSource;
class OrderedPool;
class ResourceReader;

// Members of a few kilobytes each cost less to read than to hand to another thread: a book
// whose members hold fewer bytes than this on average is read on one, unless workers were asked
// for.
inline constexpr std::uint64_t kMinBytesPerPooledMember = 16384;

// Reads the spine members of an EPUB book on worker threads, one member a task, each into a
// part of its own, for the book's builder to join in spine order. Every worker reads the book
// file through descriptors of its own and touches nothing the caller uses: its messages, and
// its running out of memory, stay in its part.
class SpinePool final : public EpubPartSource {
 public:
  // What one worker reads its members and their style sheets through, made on that worker's
  // thread when it starts.
  class Reader {
   public:
    virtual ~Reader() = default;
    virtual DocumentSource& Documents() = 0;
    virtual ResourceReader& Files() = 0;
  };
  using MakeReader = std::function<std::unique_ptr<Reader>()>;

  // The members of spine of the book file, which must be a file of its own
  // (FileSource::IsPlainFile), laid out at blockSize as the builder's source lays them; cover is
  // the picture the book shows first.
  SpinePool(BufferedFile& book, const std::vector<std::string>& spine, int blockSize,
            std::u16string cover, int workers);
  // The count members of a book each worker reads through a reader of its own.
  SpinePool(int count, MakeReader makeReader, std::u16string cover, int workers);
  ~SpinePool() override;

  std::unique_ptr<EpubPart> Take(int item) override;

 private:
  void Read(int item, int worker);

  const MakeReader makeReader_;
  const std::u16string cover_;
  std::vector<std::unique_ptr<Reader>> workers_;
  std::vector<std::unique_ptr<EpubPart>> parts_;
  std::unique_ptr<OrderedPool> pool_;  // last: it stops before what its tasks use goes
};

}  // namespace tovin
