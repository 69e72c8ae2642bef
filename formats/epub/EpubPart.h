#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Arena.h"
#include "formats/epub/EpubBuilder.h"
#include "formats/markup/MarkupTables.h"

namespace tovin {

// One spine member of the main pass read on its own, into tables of its own, by a worker: what
// the book's builder joins in its place. The messages its reading reported wait here to be
// shown in their place.
struct EpubPart {
  Arena arena;
  MarkupTables tables{arena};
  std::unique_ptr<EpubBuilder> builder;
  std::vector<std::u16string> messages;
};

// Where the book's builder takes the parts of the main pass from, in spine order.
class EpubPartSource {
 public:
  virtual ~EpubPartSource() = default;
  // The part of that member; null when the main pass is to read it itself (a worker ran out
  // of memory, or there is none).
  virtual std::unique_ptr<EpubPart> Take(int item) = 0;
};

}  // namespace tovin
