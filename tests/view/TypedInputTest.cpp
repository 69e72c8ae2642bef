/*
 * Checks how characters typed over the page become commands. TypedInput gathers them into a
 * string, reads it again after a character is added and asks its host to act once it is complete,
 * as with 25% or 12:7g. FakeView is that host and logs moves, look-ups and queued commands, so the
 * tests compare logs and need no real page. An unfinished string stays and is shown in the box; a
 * finished one is emptied even if it leads nowhere. ParseTypedInput is also tested alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/Format.h"
#include "platform/Utf.h"
#include "resources/CommandIds.h"
#include "view/TypedInput.h"

namespace tovin {
namespace {

// A book of 40 paragraphs of 1000 characters in body 0, except paragraph 12 with 50; the log
// holds what typed input asked of the view.
class FakeView : public TypedInputHost {
 public:
  int PageBody() const override { return body; }
  int ParagraphCount(int) const override { return static_cast<int>(lengths.size()); }
  // Paragraphs outside the book have length 0, so a huge typed number can be asked about without
  // reading past the vector.
  int ParagraphLength(int, int paragraph) const override {
    return paragraph >= 0 && paragraph < ParagraphCount(0) ? lengths[paragraph] : 0;
  }
  // The variable start holds the sum of the lengths before p. Position 6144 falls in paragraph 6,
  // which covers 6000 to 6999; a negative position gives 0, and so does one past the end.
  int ParagraphAt(int, int position) const override {
    for (int p = 0, start = 0; p < ParagraphCount(0); start += lengths[p++])
      if (position < start + lengths[p]) return position < 0 ? 0 : p;
    return 0;
  }
  void PushHistory() override { log.push_back(u"history"); }
  void GoTo(int paragraph, int offset, int target) override {
    log.push_back(FormatText(u"goto %d,%d,%d", {paragraph, offset, target}));
  }
  void LookUpTypedWord(std::u16string_view word) override {
    log.push_back(u"lookup " + std::u16string(word));
  }
  bool InputBoxAccepts(std::u16string_view text) const override { return text.size() <= boxLength; }
  void ShowInputBox() override { boxVisible = true; }
  void HideInputBox() override { boxVisible = false; }
  void StopAutoscroll() override { ++autoscrollStops; }
  int KeyRotation() const override { return 0; }
  void QueueCommand(unsigned id) override { queue.push_back(id); }
  // Zero stands for an empty queue. This is how the input learns that a page turn is still
  // waiting.
  unsigned LastQueuedCommand() const override { return queue.empty() ? 0 : queue.back(); }

  std::vector<int> lengths = MakeLengths();
  int body = 0;
  std::size_t boxLength = 8;
  bool boxVisible = false;
  int autoscrollStops = 0;
  std::vector<std::u16string> log;
  std::vector<unsigned> queue;

 private:
  static std::vector<int> MakeLengths() {
    std::vector<int> lengths(40, 1000);
    lengths[12] = 50;
    return lengths;
  }
};

class TypedInputTest : public ::testing::Test {
 protected:
  void Type(std::u16string_view text) {
    for (char16_t ch : text) input.OnChar(ch, false);
  }

  FakeView view;
  KeyBindings bindings;
  // Declared after view and bindings because it is built from them and sees the changes that tests
  // make to them later.
  TypedInput input{view, bindings};
};

TEST_F(TypedInputTest, TypedCommandsJumpAndEmptyTheString) {
  // 25% of 40 paragraphs is 10, while 120% is out of range and only empties the string. Paragraph
  // 12 has 50 characters, so offset 99 goes on to the start of 13. Paragraph 9999999 has length 0,
  // so even offset 0 lies past its end and the jump names 10000000. The l jumps leave no history
  // entry.
  const struct {
    const char16_t* typed;
    std::vector<std::u16string> log;
    int body = 0;
  } cases[] = {
      {u"25%", {u"history", u"goto 10,0,0"}},
      {u"120%", {}},
      {u"12:7g", {u"history", u"goto 12,7,0"}},
      {u"12:99g", {u"history", u"goto 13,0,0"}},
      {u"12;49=", {u"history", u"goto 12,49,0"}},
      {u"3G", {u"history", u"goto 3,0,1"}, 1},
      {u"3l", {u"goto 6,0,0"}},
      {u"0l", {u"goto 0,0,0"}},
      {u"50p", {u"history", u"goto 20,0,0"}, 1},  // percentages always land in the main body
      {u"9999999g", {u"history", u"goto 10000000,0,0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.typed));
    FakeView fresh;
    fresh.body = c.body;
    TypedInput typed(fresh, bindings);
    for (const char16_t* ch = c.typed; *ch; ++ch) typed.OnChar(*ch, false);
    EXPECT_EQ(fresh.log, c.log);
    EXPECT_EQ(typed.Text(), u"");
    EXPECT_FALSE(fresh.boxVisible);
    EXPECT_TRUE(fresh.queue.empty());
  }
}

TEST_F(TypedInputTest, AnUnfinishedStringStaysInTheBox) {
  Type(u"12");
  EXPECT_EQ(input.Text(), u"12");
  EXPECT_TRUE(view.boxVisible);
  EXPECT_TRUE(view.log.empty());
  // One stop for each of the two characters typed.
  EXPECT_EQ(view.autoscrollStops, 2);
  // Hiding the box (its timer) keeps the string; the next digit goes on from it.
  view.boxVisible = false;
  Type(u"x");
  EXPECT_EQ(input.Text(), u"12x");
  EXPECT_TRUE(view.boxVisible);
  EXPECT_TRUE(view.log.empty());  // not in the dictionary: no look-up

  input.OnChar(u'\b', false);
  EXPECT_EQ(input.Text(), u"12");
  // Tab drops the whole string and hides the box, where Backspace took off one character.
  input.OnChar(u'\t', false);
  EXPECT_EQ(input.Text(), u"");
  EXPECT_FALSE(view.boxVisible);
  EXPECT_TRUE(view.queue.empty());
}

TEST_F(TypedInputTest, OnAnEmptyStringBackspaceSlashAndSpaceQueueCommands) {
  input.OnChar(u'\b', false);
  input.OnChar(u'/', false);
  input.OnChar(u' ', false);
  EXPECT_EQ(view.queue,
            (std::vector<unsigned>{command::kBack, command::kFind, action::kPageForward}));
  // A held Space does not queue the page turn again while it still waits.
  input.OnChar(u' ', true);
  EXPECT_EQ(view.queue.size(), 3u);
  view.queue.clear();
  // The repeat flag alone does not drop a character: with the queue empty, a held Space turns the
  // page again.
  input.OnChar(u' ', true);
  EXPECT_EQ(view.queue, std::vector<unsigned>{action::kPageForward});
  EXPECT_EQ(view.autoscrollStops, 0);
  EXPECT_EQ(input.Text(), u"");

  // Unbound, Space does nothing on an empty string.
  bindings.ClearKeys(2);
  view.queue.clear();
  input.OnChar(u' ', false);
  EXPECT_TRUE(view.queue.empty());
  EXPECT_EQ(input.Text(), u"");
}

TEST_F(TypedInputTest, WithTextSlashAndSpaceAreTypedAndControlCharactersIgnored) {
  Type(u"1/ 2");
  EXPECT_EQ(input.Text(), u"1/ 2");
  EXPECT_TRUE(view.queue.empty());
  int stops = view.autoscrollStops;
  input.OnChar(u'\x1b', false);
  input.OnChar(u'\r', false);
  // Control characters are ignored before they can count as typing, so they do not stop the
  // autoscroll either.
  EXPECT_EQ(view.autoscrollStops, stops);
  EXPECT_EQ(input.Text(), u"1/ 2");
}

TEST_F(TypedInputTest, ACharacterThatDoesNotFitTheBoxIsDropped) {
  view.boxLength = 3;
  Type(u"1234");
  EXPECT_EQ(input.Text(), u"123");
  // The limit is checked before the string is read as a command: 123g would have four characters,
  // so the g is dropped and no jump follows.
  Type(u"g");
  EXPECT_EQ(input.Text(), u"123");
  EXPECT_TRUE(view.log.empty());
}

TEST_F(TypedInputTest, AWordTypedOverTheDictionaryArticleIsLookedUp) {
  view.body = -1;
  Type(u"cat");
  // Over the dictionary article, body -1, the look-up runs after each letter with the whole string
  // so far.
  EXPECT_EQ(view.log, (std::vector<std::u16string>{u"lookup c", u"lookup ca", u"lookup cat"}));
  EXPECT_EQ(input.Text(), u"cat");
  EXPECT_TRUE(view.boxVisible);
  view.log.clear();
  Type(u"\t12");
  EXPECT_TRUE(view.log.empty());  // a number is not looked up
}

TEST(ParseTypedInputTest, KindsAndNumbers) {
  // A number with nothing after it, or with a bare colon, is still unfinished input and not an
  // error. Numbers read before the string went wrong are kept, so 12:7x gives InputOther with 12
  // and 7. A number too large for an int stops at INT_MAX instead of wrapping round.
  const struct {
    const char16_t* text;
    InputKind kind;
    int n, m;
  } cases[] = {
      {u"", InputKind::InputOther, 0, 0},
      {u"12", InputKind::InputNumber, 12, 0},
      {u"12:", InputKind::InputNumber, 12, 0},
      {u"12:7", InputKind::InputNumber, 12, 7},
      {u"12;7g", InputKind::InputGo, 12, 7},
      {u"12=", InputKind::InputGo, 12, 0},
      {u"12:g", InputKind::InputGo, 12, 0},
      {u"5P", InputKind::InputPercent, 5, 0},
      {u"5p", InputKind::InputPercent, 5, 0},
      {u"3L", InputKind::InputLine, 3, 0},
      {u"12:7x", InputKind::InputOther, 12, 7},
      {u"12gg", InputKind::InputOther, 12, 0},
      {u"12 g", InputKind::InputOther, 12, 0},
      {u"g", InputKind::InputOther, 0, 0},
      {u":5g", InputKind::InputOther, 0, 0},
      {u"12::5g", InputKind::InputOther, 12, 0},
      {u"99999999999999g", InputKind::InputGo, INT_MAX, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    TypedCommand command = ParseTypedInput(c.text);
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.n, c.n);
    EXPECT_EQ(command.m, c.m);
  }
}

}  // namespace
}  // namespace tovin
