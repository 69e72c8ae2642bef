/*
 * Checks that SentenceReader yields the sentences of an in-memory document one by one, each with
 * the stretch of source text it covers. ReadAll feeds Next with the end of the sentence it just
 * returned, until the result is empty. Start and length count characters of the paragraph, while
 * the text is what remains once note marks, pictures and repeated spaces are dropped, so the two
 * sizes may differ.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Attr.h"
#include "core/Document.h"
#include "fakes/MemoryTextFile.h"
#include "platform/Utf.h"
#include "view/SentenceReader.h"

namespace tovin {
namespace {

using testing::MemoryDocument;
constexpr int kBody = MemoryDocument::kBody;

struct Spoken {
  FilePos start;
  int length;
  std::string text;
  bool operator==(const Spoken&) const = default;
};

// GoogleTest picks this up when a comparison fails; the bars round the text make a stray space at
// either end visible.
std::ostream& operator<<(std::ostream& out, const Spoken& s) {
  return out << s.start.para << "," << s.start.offset << " " << s.length << " |" << s.text << "|";
}

std::vector<Spoken> ReadAll(SentenceReader& reader, FilePos from = {0, 0, kBody}) {
  std::vector<Spoken> spoken;
  for (auto s = reader.Next(from); s; s = reader.Next(from)) {
    spoken.push_back({s->start, s->length, ToUtf8(s->text)});
    // Next passes over the spaces between sentences itself: after the sentence at 0 of length 10
    // the search goes on from 10 and finds the next one at 12. A length of zero would repeat the
    // same call.
    from = {s->start.para, s->start.offset + s->length, s->start.body};
  }
  return spoken;
}

// A paragraph whose characters from start are one link item, as a note mark is.
Paragraph WithLink(std::u16string_view text, int start, int length, bool note) {
  Paragraph paragraph{std::u16string(text)};
  // The last field tells a note mark from an ordinary link: with true the characters go unspoken,
  // with false they are read like the text around them.
  paragraph.AddItem({start, length, u"#n1", note});
  return paragraph;
}

TEST(SentenceReaderTest, ReadsParagraphsInOrderAndPassesOverPicturesAndEmptyOnes) {
  MemoryDocument book;
  book.Text().AddText(u"First one.  Second   one.");
  book.Text().AddPicture(u"cover");
  book.Text().AddText(u"");
  book.Text().AddText(u"* * *");
  book.Text().AddText(u"Third.");
  SentenceReader reader(book.Doc(), "en");
  // The second length counts the three inner spaces, 6 + 3 + 4 = 13, though only one is spoken.
  // Paragraphs 1 to 3, the picture, the empty one and the stars, yield nothing.
  const std::vector<Spoken> expected = {
      {{0, 0, kBody}, 10, "First one."},
      {{0, 12, kBody}, 13, "Second one."},
      {{4, 0, kBody}, 6, "Third."},
  };
  EXPECT_EQ(ReadAll(reader), expected);
}

TEST(SentenceReaderTest, NoteMarksAndInlinePicturesAreNotSpokenButStayInTheHighlight) {
  MemoryDocument book;
  // "end.[1] Next." with [1] a note mark: the stop before the mark still ends the sentence.
  book.Text().Add(WithLink(u"It ends.[1] Next one.", 8, 3, true));
  book.Text().Add(WithLink(u"A link stays here.", 2, 4, false));
  Paragraph picture{u"See x here."};
  // The attributes need one entry for each of the 11 characters before entry 4, the x, can be
  // marked.
  picture.MutableAttrs().assign(11, 0);
  picture.MutableAttrs()[4] = kAttrImage;
  book.Text().Add(picture);
  SentenceReader reader(book.Doc(), "en");
  // The mark fills offsets 8 to 10 and a space 11, so the next sentence starts at 12. In the last
  // row the length 11 still covers the picture, while the spoken text has 9 characters.
  const std::vector<Spoken> expected = {
      {{0, 0, kBody}, 8, "It ends."},
      {{0, 12, kBody}, 9, "Next one."},
      {{1, 0, kBody}, 18, "A link stays here."},
      {{2, 0, kBody}, 11, "See here."},
  };
  EXPECT_EQ(ReadAll(reader), expected);
}

TEST(SentenceReaderTest, StartingInsideASentenceReadsItsRest) {
  MemoryDocument book;
  book.Text().AddText(u"One two three. Four.");
  SentenceReader reader(book.Doc(), "en");
  auto s = reader.Next({0, 4, kBody});
  ASSERT_TRUE(s);
  EXPECT_EQ(s->start, (FilePos{0, 4, kBody}));
  EXPECT_EQ(ToUtf8(s->text), "two three.");
  EXPECT_FALSE(reader.Next({1, 0, kBody}));
}

TEST(SentenceReaderTest, PreviousGoesBackAcrossParagraphsAndStopsAtTheStart) {
  MemoryDocument book;
  book.Text().AddText(u"Alpha. Beta.");
  book.Text().AddPicture(u"p");
  book.Text().AddText(u"Gamma. Delta.");
  SentenceReader reader(book.Doc(), "en");
  struct Step {
    FilePos from;
    std::optional<FilePos> previous;
  };
  // Offset 7 is where Beta and Delta begin. The second step has to cross the picture in paragraph
  // 1.
  const Step steps[] = {
      {{2, 7, kBody}, FilePos{2, 0, kBody}},
      {{2, 0, kBody}, FilePos{0, 7, kBody}},
      {{0, 7, kBody}, FilePos{0, 0, kBody}},
      {{0, 0, kBody}, std::nullopt},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.from.para * 100 + step.from.offset);
    const auto s = reader.Previous(step.from);
    EXPECT_EQ(s ? std::optional<FilePos>(s->start) : std::nullopt, step.previous);
  }
}

TEST(SentenceReaderTest, AMegabyteWithoutAStopIsReadInBoundedPieces) {
  MemoryDocument book;
  std::u16string words;
  while (words.size() < (1u << 20)) words += u"word ";
  book.Text().AddText(words);
  SentenceReader reader(book.Doc(), "en");
  int pieces = 0;
  std::size_t read = 0;
  FilePos from{0, 0, kBody};
  for (auto s = reader.Next(from); s; s = reader.Next(from), ++pieces) {
    ASSERT_LE(s->text.size(), SentenceBreaks::kLongestPiece);
    read = static_cast<std::size_t>(s->start.offset + s->length);
    from = {0, s->start.offset + s->length, kBody};
  }
  EXPECT_GT(pieces, 2000);
  // The text ends with a space that belongs to no sentence, so reading stops one character short
  // of the end.
  EXPECT_EQ(read, words.size() - 1);
  const auto last = reader.Previous(from);
  ASSERT_TRUE(last);
  EXPECT_LT(last->start.offset, static_cast<int>(words.size()));
}

TEST(SentenceReaderTest, ABookOfPicturesOnlyHasNothingToRead) {
  MemoryDocument book;
  for (int i = 0; i < 3; ++i) book.Text().AddPicture(u"p");
  SentenceReader reader(book.Doc(), "en");
  // Position (3, 0) is just past the last picture, so Previous has the whole book behind it and
  // still finds nothing.
  EXPECT_FALSE(reader.Next({0, 0, kBody}));
  EXPECT_FALSE(reader.Previous({3, 0, kBody}));
}

}  // namespace
}  // namespace tovin
