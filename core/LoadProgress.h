#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tovin {

// Where a reader reports how far parsing has come. The TextFile base calls Begin with the size
// of its source; readers call Update with the bytes consumed so far, as often as they like (the
// sink itself keeps its work to once per 64 KB).
class LoadProgress {
 public:
  virtual ~LoadProgress() = default;
  virtual void Begin(std::uint32_t total) = 0;
  virtual void Update(std::uint32_t done) = 0;
};

// Makes the sink shown while one TextFile is built, titled with the book's file name; the reader
// gives the loading window, the tool and tests give none.
using LoadProgressFactory =
    std::function<std::unique_ptr<LoadProgress>(const std::u16string& fileName)>;

}  // namespace tovin
