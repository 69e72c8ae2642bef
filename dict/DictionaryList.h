#pragma once

#include <string>
#include <vector>

namespace tovin {

// The pseudo-entry that switches lookups off; always entry 0 of the list.
inline constexpr char16_t kDisableEntry[] = u":Disable";

// The user's dictionaries as the "Dictionary" setting keeps them: ":Disable" first, then the
// paths in the user's order, and the active index into that list (0 = lookups off). Entries
// beginning with ":" are pseudo-entries, never opened as files.
struct DictionaryList {
  std::vector<std::u16string> entries{kDisableEntry};
  int active = 0;
};

// Reads the setting: leading digits are the active index (0 when it lies beyond the list), then
// "?"-separated paths (a leading "*" on one is dropped).
DictionaryList ReadDictionaryList();
// Writes "%d" of the active index, then "?" and each path; paths exclude ":Disable".
void WriteDictionaryList(const std::vector<std::u16string>& paths, int active);
// Makes entry i the active one (menu command 509 + i).
void SelectDictionary(int i);
// What the Dictionaries menu shows for an entry: a pseudo-entry without its ":", a file by the
// name after its last "\" or "/".
std::u16string DictionaryLabel(const std::u16string& entry);

}  // namespace tovin
