/*
 * Keeps the dictionary choice in one setting string such as "2?a.dic?b.dic", where 2 selects
 * b.dic. The pseudo-entry holds index 0 in the list but is not written, so the stored paths count
 * from 1.
 */
#include "dict/DictionaryList.h"

#include "settings/Parameters.h"

namespace tovin {

DictionaryList ReadDictionaryList() {
  DictionaryList list;
  const std::u16string setting = GetParameter(parameter::kDictionary);
  std::size_t at = 0;
  long long number = 0;
  while (at < setting.size() && setting[at] >= u'0' && setting[at] <= u'9') {
    // Growth stops once the number reaches a billion, so a long run of digits cannot overflow.
    if (number < 1'000'000'000) number = number * 10 + (setting[at] - u'0');
    ++at;
  }
  if (at < setting.size() && setting[at] == u'?') ++at;
  while (at < setting.size()) {
    std::size_t end = setting.find(u'?', at);
    if (end == std::u16string::npos) end = setting.size();
    std::u16string piece = setting.substr(at, end - at);
    if (!piece.empty() && piece[0] == u'*') piece.erase(0, 1);
    list.entries.push_back(std::move(piece));
    at = end + 1;
  }
  // With one path the list has two entries, so a stored 2 is refused and active stays 0.
  if (number < static_cast<long long>(list.entries.size())) list.active = static_cast<int>(number);
  return list;
}

void WriteDictionaryList(const std::vector<std::u16string>& paths, int active) {
  std::u16string setting;
  for (char c : std::to_string(active)) setting += static_cast<char16_t>(c);
  for (const std::u16string& path : paths) setting.append(u"?").append(path);
  WriteParameter(parameter::kDictionary, setting);
}

void SelectDictionary(int i) {
  DictionaryList list = ReadDictionaryList();
  // Drops the pseudo-entry, which is not written; i already counts it and is passed on unchanged.
  list.entries.erase(list.entries.begin());
  WriteDictionaryList(list.entries, i);
}

std::u16string DictionaryLabel(const std::u16string& entry) {
  if (!entry.empty() && entry[0] == u':') return entry.substr(1);
  const std::size_t slash = entry.find_last_of(u"\\/");
  return slash == std::u16string::npos ? entry : entry.substr(slash + 1);
}

}  // namespace tovin
