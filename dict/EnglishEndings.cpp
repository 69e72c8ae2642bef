/*
 * Undoes English inflection by running a word through a fixed table of endings. The results are
 * candidates only, since nothing here checks that they are real words.
 */
#include "dict/EnglishEndings.h"

namespace tovin {

namespace {

struct EndingRule {
  std::u16string_view ending;
  std::u16string_view replacement;
  // The ending follows a doubled letter, of which the base form keeps one ("stopped", "stop").
  bool doubled;
};

// Rules do not exclude one another: "studies" gives "studie", "studi" and "study", in table order.
constexpr EndingRule kRules[] = {
    {u"s", u"", false},    {u"es", u"", false},     {u"ies", u"y", false}, {u"ed", u"", false},
    {u"ed", u"e", false},  {u"ied", u"y", false},   {u"ed", u"", true},    {u"ing", u"", false},
    {u"ing", u"e", false}, {u"ying", u"ie", false}, {u"ing", u"", true},   {u"er", u"", false},
    {u"er", u"e", false},  {u"ier", u"y", false},   {u"er", u"", true},    {u"est", u"", false},
    {u"est", u"e", false}, {u"iest", u"y", false},  {u"est", u"", true},
};

}  // namespace

std::vector<std::u16string> EnglishBaseForms(std::u16string_view word) {
  std::vector<std::u16string> forms;
  for (const EndingRule& rule : kRules) {
    // A word that is nothing but the ending is skipped, so front has at least one letter.
    if (word.size() <= rule.ending.size() || !word.ends_with(rule.ending)) continue;
    std::u16string_view front = word.substr(0, word.size() - rule.ending.size());
    if (!rule.doubled) {
      forms.push_back(std::u16string(front).append(rule.replacement));
      continue;
    }
    const std::size_t n = front.size();
    // "stopped" leaves "stopp" and passes; "played" leaves "play" and gives nothing under this
    // rule.
    if (n < 2 || front[n - 1] != front[n - 2]) continue;
    forms.push_back(std::u16string(front.substr(0, n - 1)));
  }
  return forms;
}

}  // namespace tovin
