/*
 * Edits a copy of the dictionary list in memory; nothing reaches the setting until Accept writes
 * the paths and the active index together. Rows leave out entry 0 of the list, so row i stands for
 * entry i + 1.
 */
#include "app/DictionariesEditor.h"

#include "dict/OpenDictionary.h"
#include "platform/ErrorReport.h"

namespace tovin {

DictionariesEditor::DictionariesEditor(const DictionaryList& list) {
  // An active index of 0 marks no row.
  for (std::size_t i = 1; i < list.entries.size(); ++i)
    rows_.push_back({list.entries[i], static_cast<int>(i) == list.active});
}

bool DictionariesEditor::Add(const std::u16string& path) {
  if (!CanAdd() || path.empty()) return false;
  std::u16string error;
  // The dictionary is opened only as a test; just its path is kept.
  if (!OpenDictionary(path, error)) {
    ReportErrorText(u"Can't open dictionary: " + error);
    return false;
  }
  rows_.push_back({path, false});
  return true;
}

void DictionariesEditor::Remove(std::optional<std::size_t> selected) {
  if (selected && *selected < rows_.size())
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(*selected));
}

int DictionariesEditor::ActiveAfterOk(std::optional<std::size_t> selected) const {
  if (selected && *selected < rows_.size()) return static_cast<int>(*selected) + 1;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].active) return static_cast<int>(i) + 1;
  // With nothing selected and the marked row removed, the active entry falls back to 0.
  return 0;
}

void DictionariesEditor::Accept(std::optional<std::size_t> selected) const {
  std::vector<std::u16string> paths;
  for (const Row& row : rows_) paths.push_back(row.path);
  WriteDictionaryList(paths, ActiveAfterOk(selected));
}

}  // namespace tovin
