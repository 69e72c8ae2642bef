#pragma once

#include <cstddef>
#include <optional>
#include <utility>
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
  void Clear() {
    turns_.clear();
    replayed_.reset();
    unbroken_ = {};
  }
  // Forward layout was laid out again from from to the page that begins at reached, each turn
  // recorded: a page that begins before reached and was not turned to is none of its pages.
  void Replayed(const FilePos& from, const FilePos& reached) { replayed_ = {from, reached}; }
  bool Covers(const FilePos& from, const FilePos& end) const {
    return replayed_ && replayed_->first == from && end < replayed_->second;
  }
  // Paragraphs first to end (not included) of body begin no page whatever stands above them;
  // kept with what is known of the paragraphs next to them.
  void Unbroken(int body, int first, int end);
  // The first paragraph of the run known to begin no page that holds para; above para when
  // none is known.
  int UnbrokenFrom(int body, int para) const {
    return unbroken_.body == body && unbroken_.first <= para && para < unbroken_.end
               ? unbroken_.first
               : para + 1;
  }

 private:
  std::vector<Turn> turns_;  // the newest last
  std::optional<std::pair<FilePos, FilePos>> replayed_;
  struct {
    int body = 0;
    int first = 0;
    int end = 0;
  } unbroken_;
};

}  // namespace tovin
