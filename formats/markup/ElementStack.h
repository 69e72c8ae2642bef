#pragma once

#include <cstddef>
#include <vector>

#include "formats/markup/ElementStyle.h"

namespace tovin {

// The elements open in a markup document, each with its style, the formatting state it began in
// and what its reader keeps of it. An element's end gives its state back, so a style lasts
// exactly as long as its element at any depth of nesting.
template <typename Extra>
class ElementStack {
 public:
  struct Entry {
    const ElementStyle* style;
    FormattingState outer;  // the state when the element began
    Extra extra;
  };

  // An element begins in the state format.
  Entry& Enter(const ElementStyle& style, const FormattingState& format, Extra extra = {}) {
    return entries_.emplace_back(Entry{&style, format, extra});
  }
  // The innermost element ends: format is again what it was when the element began.
  void Leave(FormattingState& format) {
    format = entries_.back().outer;
    entries_.pop_back();
  }

  bool Empty() const { return entries_.empty(); }
  std::size_t Depth() const { return entries_.size(); }
  Entry& Top() { return entries_.back(); }
  const Entry& operator[](std::size_t k) const { return entries_[k]; }
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace tovin
