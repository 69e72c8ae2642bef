#pragma once

#include <cstddef>
#include <vector>

#include "core/FilePos.h"

namespace tovin {

// The pages forward layout turned through lately: where each began, where its text ended and
// where the page after it began. Paging back to a page it turned from shows that very page, as
// a page back laid out bottom up may take in a row or a line more than forward layout gave it.
class PageTrail {
 public:
  struct Turn {
    FilePos start;
    FilePos end;   // where the page after it was laid out from
    FilePos next;  // where that page began
  };
  static constexpr std::size_t kKept = 256;

  void Record(const Turn& turn);
  // The page turned from to the page that began at next; nullptr when none was.
  const Turn* Before(const FilePos& next) const;
  void Forget(const FilePos& start);
  void Clear() { turns_.clear(); }

 private:
  std::vector<Turn> turns_;  // the newest last
};

}  // namespace tovin
