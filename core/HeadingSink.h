#pragma once

#include "core/FilePos.h"

namespace tovin {

// Where a reader offers the headings it meets while it parses; the book's record collects them
// as contents entries. Readers never see the record itself.
class HeadingSink {
 public:
  virtual ~HeadingSink() = default;
  // A heading of the given depth whose title is titleCount paragraphs from titleFirst in body
  // titleDoc; pos is the start of its title.
  virtual int AddHeading(int level, int titleFirst, int titleCount, int titleDoc,
                         const FilePos& pos) = 0;
};

}  // namespace tovin
