/*
 * Tests the two directions of the speech daemon's line protocol. Incoming bytes are fed to a
 * reader in arbitrary pieces and come out as whole replies, or are refused for good once they
 * break the format or exceed its limits. Outgoing commands and text are framed so that their
 * content cannot end a line or message early, and a voice list reply is reduced to the voices
 * worth offering.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SsipReader.h"

namespace tovin {
namespace {

struct Replies {
  std::vector<SsipReply> replies;
  bool broken = false;
};

// What the reader makes of the bytes given in those pieces.
Replies Read(const std::vector<std::string>& pieces) {
  SsipReader reader;
  Replies read;
  // Feeding goes on after a refusal, and one refused piece is enough to mark the whole stream as
  // broken.
  for (const std::string& piece : pieces) read.broken |= !reader.Feed(piece);
  while (std::optional<SsipReply> reply = reader.Next()) read.replies.push_back(*reply);
  return read;
}

TEST(SsipReaderTest, AnswersAreSplitWhereverTheBytesAreCut) {
  // A dash after the code means that more lines follow, and a space marks the last: 225-17 and 225
  // OK MESSAGE QUEUED form one reply of two lines.
  const std::string stream =
      "208 OK CLIENT NAME SET\r\n230 OK RECEIVING DATA\r\n225-17\r\n225 OK MESSAGE QUEUED\r\n"
      "702-17\r\n702-3\r\n702 END\r\n";
  const std::vector<std::pair<int, std::vector<std::string>>> expected = {
      {208, {"OK CLIENT NAME SET"}},
      {230, {"OK RECEIVING DATA"}},
      {225, {"17", "OK MESSAGE QUEUED"}},
      {702, {"17", "3", "END"}},
  };
  // Both ends are included, so every cut is tried, also inside a code, between CR and LF, and with
  // one piece empty.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Replies read = Read({stream.substr(0, cut), stream.substr(cut)});
    ASSERT_FALSE(read.broken);
    ASSERT_EQ(read.replies.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(read.replies[i].code, expected[i].first);
      EXPECT_EQ(read.replies[i].lines, expected[i].second);
    }
  }
  EXPECT_TRUE(Read({stream}).replies[3].IsNotice());
  EXPECT_FALSE(Read({stream}).replies[2].IsNotice());
}

TEST(SsipReaderTest, WhatCannotBeTheDaemonsIsRefused) {
  struct Case {
    const char* name;
    std::string bytes;
    bool broken;
  } cases[] = {
      {"bare LF and a bare code", "208 OK\n301\n", false},
      {"no code", "hello\r\n", true},
      {"short", "20\r\n", true},
      {"letters", "2x8 OK\r\n", true},
      {"code changes inside an answer", "225-17\r\n226 OK\r\n", true},
      {"neither space nor dash", "208:OK\r\n", true},
      {"a line without end", "208 " + std::string(SsipReader::kLongestLine + 1, 'x'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read({c.bytes}).broken, c.broken);
  }
  // Refused once, refused for good: the rest could be read out of step.
  SsipReader reader;
  EXPECT_FALSE(reader.Feed("nonsense\r\n"));
  EXPECT_FALSE(reader.Feed("208 OK\r\n"));
  EXPECT_FALSE(reader.Next());
}

TEST(SsipReaderTest, AnAnswerThatWouldNotEndIsRefused) {
  struct Case {
    const char* name;
    std::string line;
    std::size_t most;
  } cases[] = {
      {"many short lines", "249-a\r\n", SsipReader::kMostLines},
      {"long lines", "249-" + std::string(60000, 'x') + "\r\n", SsipReader::kMostBytes / 60000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SsipReader reader;
    bool fed = true;
    std::size_t lines = 0;
    // If most were 3, three lines would be accepted and the fourth refused, leaving lines at 4.
    // Every line carries a dash, so the answer never completes and only the limit can stop it.
    for (; fed && lines <= c.most; ++lines) fed = reader.Feed(c.line);
    EXPECT_FALSE(fed);
    EXPECT_EQ(lines, c.most + 1);
  }
}

TEST(SsipReaderTest, CommandsAndTextCannotBreakOutOfTheirLines) {
  EXPECT_EQ(SsipCommand("SPEAK"), "SPEAK\r\n");
  // Line breaks are dropped from the argument, so QUIT stays part of the voice name instead of
  // becoming a command.
  EXPECT_EQ(SsipCommand("SET SELF SYNTHESIS_VOICE", u"Evil\r\nQUIT"),
            "SET SELF SYNTHESIS_VOICE EvilQUIT\r\n");
  EXPECT_EQ(SsipCommand("SET SELF SYNTHESIS_VOICE"), "SET SELF SYNTHESIS_VOICE\r\n");
  EXPECT_EQ(SsipCommand("SET SELF LANGUAGE", u"ru"), "SET SELF LANGUAGE ru\r\n");
  // A line holding a single dot ends the message, so a dot that starts a line of text is doubled.
  // CR, LF and CRLF all become CRLF.
  struct Case {
    std::u16string text;
    std::string data;
  } cases[] = {
      {u"Hello.", "Hello.\r\n.\r\n"},
      {u"", "\r\n.\r\n"},
      {u".", "..\r\n.\r\n"},
      {u"One\n.\r\nTwo\rThree", "One\r\n..\r\nTwo\r\nThree\r\n.\r\n"},
      {u"Привет", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(SsipText(c.text), c.data);
  }
}

TEST(SsipReaderTest, VoicesLeaveOutTheVariantsOfListedVoices) {
  // Afrikaans+Adam is dropped because Afrikaans is listed, Lonely+Max stays because Lonely is not,
  // and Plus+One stays because its variant is none. The row without a name and the closing status
  // line are not voices.
  SsipReply reply{
      249,
      {"Afrikaans\taf\tnone", "Afrikaans+Adam\taf\tAdam", "English (Great Britain)\ten-gb\tnone",
       "English (Great Britain)+Alex\ten-gb\tAlex", "Lonely+Max\tde\tMax", "Plus+One\tfr\tnone",
       "Bare", "\tnone\tnone", "OK VOICE LIST SENT"}};
  const std::vector<SpeechVoice> voices = SsipVoices(reply);
  std::vector<std::u16string> names;
  for (const SpeechVoice& voice : voices) names.push_back(voice.name);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Afrikaans", u"English (Great Britain)",
                                                u"Lonely+Max", u"Plus+One", u"Bare"}));
  EXPECT_EQ(voices[1].language, "en-gb");
  // A line without tabs is still a voice, with an empty language.
  EXPECT_EQ(voices[4].language, "");
  EXPECT_TRUE(SsipVoices({249, {"OK VOICE LIST SENT"}}).empty());
}

}  // namespace
}  // namespace tovin
