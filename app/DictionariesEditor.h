#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dict/DictionaryList.h"

namespace tovin {

// The rows of the "Dictionaries" dialog and what its buttons do to them: the paths of the list
// in order, the row of the active entry marked (the mark moves with its row).
class DictionariesEditor {
 public:
  static constexpr std::size_t kMaxRows = 4096;

  struct Row {
    std::u16string path;
    bool active = false;
  };

  // Every entry after ":Disable", in order.
  explicit DictionariesEditor(const DictionaryList& list);

  const std::vector<Row>& Rows() const { return rows_; }
  bool CanAdd() const { return rows_.size() < kMaxRows; }
  // "&Add...": the file is opened to test it and added at the end when it opens; otherwise the
  // user is shown "Can't open dictionary: " and the error. True when it was added.
  bool Add(const std::u16string& path);
  // "&Remove": the selected row, if there is one.
  void Remove(std::optional<std::size_t> selected);
  // The active index OK writes: the selected row + 1, else the marked row + 1, else 0.
  int ActiveAfterOk(std::optional<std::size_t> selected) const;
  // "OK": the rows in order and the new active index become the "Dictionary" setting.
  void Accept(std::optional<std::size_t> selected) const;

 private:
  std::vector<Row> rows_;
};

}  // namespace tovin
