/*
 * Compares formatted text with literal strings, then follows reported messages either into a
 * recording sink or into a KeptErrors alive on the reporting thread. The sink has to be
 * constructed before the report it should record, and nested keepers end in reverse order by
 * scope.
 */
#include <gtest/gtest.h>

#include "fakes/RecordingErrorSink.h"
#include "platform/ErrorReport.h"
#include "platform/Format.h"

namespace tovin {
namespace {

TEST(FormatTextTest, PrintfConversions) {
  struct Case {
    std::u16string expected;
    std::u16string actual;
  };
  // Under %u, -1 gives 4294967295, the 32-bit wrap. A precision cuts text, so %.2s turns abc into
  // ab, and a %s with no argument left yields nothing.
  const Case cases[] = {
      {u"Can't open file 'a b.txt'", FormatText(u"Can't open file '%s'", {u"a b.txt"})},
      {u"XML parse error: bad at line 3, column 14",
       FormatText(u"XML parse error: %s at line %d, column %d", {"bad", 3, 14})},
      {u"120 KB  35 KB/s", FormatText(u"%d KB  %d KB/s", {120, 35})},
      {u"-7|4294967295|ff|00FF|  5|5  |+3",
       FormatText(u"%d|%u|%x|%04X|%3d|%-3d|%+d", {-7, -1, 255, 255, 5, 5, 3})},
      {u"Gauge_3", FormatText(u"%s_%d", {u"Gauge", 3})},
      {u"ab|  abc|100%", FormatText(u"%.2s|%5s|%d%%", {u"abc", u"abc", 100})},
      {u"Key cf", FormatText(u"Key %02x", {0xcf})},
      {u"x", FormatText(u"%c", {u'x'})},
      {u"missing: ", FormatText(u"missing: %s", {})},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(ReportErrorTest, LongMessagesAreCutNotOverrun) {
  testing::RecordingErrorSink errors;
  // The whole message would be 5018 characters, so the result must stop at kMaxErrorLength with
  // its start intact.
  std::u16string name(5000, u'n');
  ReportError(u"Can't open file '%s'", name);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0].size(), kMaxErrorLength);
  EXPECT_TRUE(errors.messages[0].starts_with(u"Can't open file 'nnn"));
}

}  // namespace
}  // namespace tovin

namespace tovin {
namespace {

// What a worker meets is kept for its result: the sink never sees it, on this thread or another,
// and the sink has it again once the keeper is gone.
TEST(KeptErrorsTest, KeepsWhatThisThreadReports) {
  testing::RecordingErrorSink errors;
  {
    KeptErrors outer;
    ReportError(u"first %d", 1);
    {
      KeptErrors inner;
      ReportErrorText(u"inner");
      EXPECT_EQ(inner.First(), u"inner");
    }
    // First returns the earliest message kept, so this later one must not replace it.
    ReportErrorText(u"second");
    EXPECT_EQ(outer.First(), u"first 1");
  }
  EXPECT_TRUE(errors.messages.empty());
  ReportErrorText(u"shown");
  EXPECT_EQ(errors.messages, std::vector<std::u16string>{u"shown"});
}

}  // namespace
}  // namespace tovin
