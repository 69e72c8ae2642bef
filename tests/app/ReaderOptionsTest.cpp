/*
 * Feeds argument lists to ParseReaderOptions and BookArguments and checks the action, exit status,
 * text and book names that come out. An option is recognised after a book name too, while a
 * leading "--" ends the options, so what follows it is a book even if it looks like an option.
 */
#include <gtest/gtest.h>

#include "app/ReaderOptions.h"

namespace tovin {
namespace {

using Action = ReaderOptions::Action;

TEST(ReaderOptionsTest, OptionsAnswerAndBooksRun) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    int status;
    const char* textStart;
  } cases[] = {
      {{}, Action::Run, 0, ""},
      {{"book.fb2"}, Action::Run, 0, ""},
      {{"-d"}, Action::Run, 0, ""},
      {{"my", "book.txt"}, Action::Run, 0, ""},
      {{"--help"}, Action::Help, 0, "Usage: tovin-reader [BOOK | -d]\n"},
      {{"book.fb2", "--version"}, Action::Version, 0, "tovin-reader (Tovin Reader) 9.8\n"},
      {{"--verbose"}, Action::Error, 2, "tovin-reader: unrecognized option '--verbose'\n"},
      {{"--", "--help"}, Action::Run, 0, ""},
      {{"-x"}, Action::Run, 0, ""},  // one dash: a name, as the reader always took it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.back());
    ReaderOptions options = ParseReaderOptions(c.arguments, "9.8");
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.ExitStatus(), c.status);
    // rfind from position 0 can match at the start alone, so this tests a prefix; an empty
    // textStart fits whatever the text is.
    EXPECT_EQ(options.text.rfind(c.textStart, 0), 0u) << options.text;
  }
}

TEST(ReaderOptionsTest, ALeadingDoubleDashIsNoPartOfTheBook) {
  EXPECT_EQ(BookArguments({"--", "--odd.txt"}), std::vector<std::string>{"--odd.txt"});
  EXPECT_EQ(BookArguments({"a", "--"}), (std::vector<std::string>{"a", "--"}));
  EXPECT_TRUE(BookArguments({}).empty());
}

}  // namespace
}  // namespace tovin
