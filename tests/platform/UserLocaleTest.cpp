/*
 * Feeds locale names as the environment spells them to UserLocale::FromEnvironmentName and checks
 * the locale number, both code pages and, once, the stored name.
 */
#include <gtest/gtest.h>

#include "platform/UserLocale.h"

namespace tovin {
namespace {

TEST(UserLocaleTest, CodePagesAndLocaleNumberFollowTheEnvironment) {
  // Empty, unknown, C and POSIX names must give the same numbers as en_US. The @latin modifier
  // counts: it moves sr_RS from 1251 to 1252.
  struct Case {
    const char* value;
    std::uint32_t lcid;
    int ansi;
    int oem;
  } cases[] = {
      {"ru_RU.UTF-8", 0x0419, 1251, 866}, {"uk_UA.UTF-8", 0x0422, 1251, 866},
      {"be_BY.UTF-8", 0x0423, 1251, 866}, {"bg_BG", 0x0402, 1251, 866},
      {"sr_RS", 0x281A, 1251, 866},       {"sr_RS@latin", 0x241A, 1252, 437},
      {"en_US.UTF-8", 0x0409, 1252, 437}, {"de_DE@euro", 0x0407, 1252, 437},
      {"C", 0x0409, 1252, 437},           {"C.UTF-8", 0x0409, 1252, 437},
      {"POSIX", 0x0409, 1252, 437},       {"", 0x0409, 1252, 437},
      {"xx_YY", 0x0409, 1252, 437},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    UserLocale locale = UserLocale::FromEnvironmentName(c.value);
    EXPECT_EQ(locale.lcid, c.lcid);
    EXPECT_EQ(locale.ansiCodePage, c.ansi);
    EXPECT_EQ(locale.oemCodePage, c.oem);
  }
  // The part after the dot is cut from the stored name.
  EXPECT_EQ(UserLocale::FromEnvironmentName("ru_RU.KOI8-R").name, "ru_RU");
}

}  // namespace
}  // namespace tovin
