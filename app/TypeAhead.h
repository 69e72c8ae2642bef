#pragma once

#include <string>
#include <vector>

namespace tovin {

// Finding a row of a list by typing the start of its text (letter case ignored). Letters typed
// one after another make a prefix, and the current row moves to the first row from it on that
// starts with the prefix; one letter typed again and again moves on through the rows that start
// with it. The list forgets the prefix (Reset) after a pause.
class TypeAhead {
 public:
  // The row to make current for a typed letter, -1 when no row starts with what was typed.
  // rows are the texts in the order shown, current the current row (-1 for none).
  int Type(char16_t letter, const std::vector<std::u16string>& rows, int current);
  void Reset() { typed_.clear(); }

 private:
  std::u16string typed_;  // lower case
};

}  // namespace tovin
