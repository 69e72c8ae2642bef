/*
 * Compares the five built-in byte tables with ICU's converters, byte by byte, and then checks the
 * Russian letter classes stored beside them. The letter test relies on the wide values that the
 * first test checks, since it judges a byte's class by the character the table gives it. Counting
 * the bytes of each class also catches letters that were left without one.
 */
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include "core/BuiltinByteTables.h"
#include "core/KnownCodePages.h"

namespace tovin {
namespace {

// Each table is the published mapping: what ICU decodes, except that bytes the code page leaves
// undefined (ICU: a C1 control or U+FFFD) are U+00A0.
TEST(BuiltinByteTablesTest, TablesFollowThePublishedMappings) {
  ASSERT_EQ(BuiltinByteTables().size(), 5u);
  const int order[] = {1251, 20866, 866, 28595, 1252};
  for (std::size_t t = 0; t < 5; ++t) {
    const BuiltinByteTable& table = BuiltinByteTables()[t];
    ASSERT_EQ(table.number, order[t]);
    SCOPED_TRACE(table.number);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(FindKnownCodePage(table.number)->icuName, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
      char byte = static_cast<char>(b);
      UChar icu = 0;
      status = U_ZERO_ERROR;
      ucnv_toUChars(converter, &icu, 1, &byte, 1, &status);
      bool icuUndefined = icu == 0xFFFD || (icu >= 0x80 && icu <= 0x9F);
      // Only a byte in the upper half that the table gives as U+00A0 may differ from ICU, and only
      // where ICU has no character for it.
      if (b >= 0x80 && table.wide[b] == 0xA0 && icuUndefined) {
        ++undefined;
      } else if (b != 0x1A && b != 0x1C && b != 0x7F) {
        EXPECT_EQ(table.wide[b], icu) << b;
      } else {
        // These three control bytes must stay themselves, whatever ICU's converter gives for them.
        EXPECT_EQ(table.wide[b], b);
      }
    }
    // Code page 1252 has the most gaps, five: 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
    EXPECT_LE(undefined, 5);
    ucnv_close(converter);
  }
}

TEST(BuiltinByteTablesTest, RussianLettersOfEitherCaseHaveTheirClass) {
  for (const BuiltinByteTable& table : BuiltinByteTables()) {
    SCOPED_TRACE(table.number);
    int bytesOfClass[33] = {};
    for (int b = 0; b < 256; ++b) {
      int c = table.letterClass[b];
      ++bytesOfClass[c];
      char16_t wide = table.wide[b];
      if (c == 6) {
        EXPECT_TRUE(wide == u'е' || wide == u'Е' || wide == u'ё' || wide == u'Ё') << b;
      } else if (c > 0) {
        // Classes 1 to 32 follow the alphabet from а to я, so class 2 is б or Б. The letter ё lies
        // outside that run in Unicode and shares class 6 with е.
        EXPECT_TRUE(wide == u'а' + c - 1 || wide == u'А' + c - 1) << b;
      }
    }
    if (table.number == 1252) {
      EXPECT_EQ(bytesOfClass[0], 256);
      continue;
    }
    // Two bytes per class, one for each case; class 6 has four because of ё.
    for (int c = 1; c <= 32; ++c) EXPECT_EQ(bytesOfClass[c], c == 6 ? 4 : 2) << c;
  }
}

}  // namespace
}  // namespace tovin
