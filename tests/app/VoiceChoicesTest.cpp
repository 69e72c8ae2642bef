/*
 * Gives VoiceChoices a stored voice and a service's answer, then checks the rows offered and the
 * status text. The rows are Automatic, then the service's voices with their language, then the
 * stored voice if it is neither among these nor empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/VoiceChoices.h"

namespace tovin {
namespace {

TEST(VoiceChoicesTest, TheStoredVoiceIsOfferedOnceWhetherTheServiceHasItOrNot) {
  using Choices = std::vector<VoiceChoices::Choice>;
  struct Case {
    const char* name;
    std::u16string stored;
    SpeechVoiceList answer;
    Choices choices;
    std::u16string status;
  } cases[] = {
      {"listed",
       u"Russian",
       {{{u"English (Great Britain)", "en-GB"}, {u"Russian", "ru"}}, {}},
       {{u"Automatic", u"Automatic"},
        {u"English (Great Britain) (en-GB)", u"English (Great Britain)"},
        {u"Russian (ru)", u"Russian"}},
       u""},
      {"no longer there",
       u"Klingon",
       {{{u"Russian", "ru"}}, {}},
       {{u"Automatic", u"Automatic"}, {u"Russian (ru)", u"Russian"}, {u"Klingon", u"Klingon"}},
       u""},
      {"automatic",
       u"Automatic",
       {{{u"Russian", "ru"}}, {}},
       {{u"Automatic", u"Automatic"}, {u"Russian (ru)", u"Russian"}},
       u""},
      {"nothing stored",
       u"",
       {{}, {}},
       {{u"Automatic", u"Automatic"}},
       u"The speech service has no voices"},
      {"failed",
       u"Russian",
       {{}, u"There is no speech service"},
       {{u"Automatic", u"Automatic"}, {u"Russian", u"Russian"}},
       u"There is no speech service"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VoiceChoices choices(c.stored);
    // A problem in the answer becomes the status as it is. An answer with no voices and no problem
    // gets a text of its own, while a stored voice that the service no longer lists leaves the
    // status empty.
    choices.Answer(c.answer);
    EXPECT_EQ(choices.Choices(), c.choices);
    EXPECT_EQ(choices.Status(), c.status);
  }
}

}  // namespace
}  // namespace tovin
