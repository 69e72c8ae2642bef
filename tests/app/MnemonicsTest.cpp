/*
 * Checks how a set of texts is given keyboard mnemonics, by comparing whole lists of texts before
 * and after, since the letter one text gets depends on the others.
 */
#include <gtest/gtest.h>

#include "app/Mnemonics.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

// In "Font smoothing:" the F is taken, so the second word gives its s; "Fff" has no free letter
// and stays unmarked. "Add" loses its A to "&Apply", though that comes later.
TEST(MnemonicsTest, EachTextTakesAFreeLetterWordStartsFirst) {
  const struct {
    const char* what;
    std::vector<std::u16string> texts;
    std::vector<std::u16string> expected;
  } cases[] = {
      {"first letters", {u"Font:", u"Size:", u"Bold"}, {u"&Font:", u"&Size:", u"&Bold"}},
      {"a later word's first letter, then any letter",
       {u"Font:", u"Font smoothing:", u"Fff"},
       {u"&Font:", u"Font &smoothing:", u"Fff"}},
      {"case does not matter", {u"Justify", u"join"}, {u"&Justify", u"j&oin"}},
      {"an own mnemonic is kept and its letter reserved",
       {u"Add", u"&Apply"},
       {u"A&dd", u"&Apply"}},
      {"a written ampersand is none", {u"Salt && pepper"}, {u"&Salt && pepper"}},
      {"digits count, signs do not", {u"1", u"%"}, {u"&1", u"%"}},
      {"nothing to give", {u""}, {u""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WithMnemonics(c.texts), c.expected);
  }
}

}  // namespace
}  // namespace tovin
