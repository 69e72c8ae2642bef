#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/FilePos.h"
#include "core/Paragraph.h"
#include "view/SentenceBreaks.h"

namespace tovin {

class Document;

// The language a book is read aloud in: the one its metadata names, else the script most of
// sample's letters are written in (the text about to be read), else the user's locale.
std::string SpeechLanguage(Document& book, std::u16string_view sample);

// One sentence as reading aloud speaks it. It never runs across a paragraph's end.
struct Sentence {
  FilePos start;
  // Characters of the paragraph from start to the sentence's last character, the left-out ones
  // included: what the page highlights.
  int length = 0;
  // What is spoken: pictures and note marks left out, each run of spaces one space.
  std::u16string text;
};

// The sentences of a book in reading order, found paragraph by paragraph in the book's language.
// Picture paragraphs, pictures in the text and the marks that lead to notes are not read, and a
// stretch without anything to say (a row of stars) is passed over. Reading stays in the body it
// starts in, so notes are read only where the reader starts reading them.
class SentenceReader {
 public:
  SentenceReader(Document& document, std::string_view language);
  const std::string& Language() const { return language_; }

  // The first sentence that begins at from or after it, in from's body; none past its end. A
  // from inside a sentence gives the rest of it.
  std::optional<Sentence> Next(FilePos from);
  // The sentence before the one that begins at pos, in the same body; none at the body's start.
  std::optional<Sentence> Previous(FilePos pos);

 private:
  // Next, looking no further than the paragraphs before endPara.
  std::optional<Sentence> Scan(FilePos from, int endPara);
  // Makes paragraph_ and skipped_ those of a paragraph.
  void Load(int body, int para);
  bool Skipped(int offset) const;
  // The last sentence of a paragraph that begins before limit.
  std::optional<Sentence> LastBefore(int body, int para, int limit);

  Document& document_;
  std::string language_;
  SentenceBreaks breaks_;
  FilePos loaded_{-1, 0, 0};
  Paragraph paragraph_;
  std::vector<bool> skipped_;
};

}  // namespace tovin
