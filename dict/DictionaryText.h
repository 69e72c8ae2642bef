#pragma once

#include <memory>

#include "core/TextFile.h"
#include "dict/DicFile.h"

namespace tovin {

// A dictionary shown as a book of one body: every line of every article is a paragraph, an
// empty one after each article, the headword part of an article's first line in bold.
class DictionaryText : public TextFile {
 public:
  explicit DictionaryText(std::unique_ptr<DicFile> dic);

  Paragraph GetParagraph(int body, int para) override;
  int ParagraphCount(int body) override;
  int ParagraphLength(int body, int para) override;
  int ParagraphStart(int body, int para) override;
  int EndPosition(int body) override;
  int ParagraphAt(int body, int position) override;
  // The article of the word, or of its nearest entry: its first line, body 0.
  bool FindAnchor(std::u16string_view name, FilePos& out) override;

  DicFile& Dictionary() { return *dic_; }

 private:
  int Lines() const { return static_cast<int>(dic_->LineCount()); }

  std::unique_ptr<DicFile> dic_;
};

}  // namespace tovin
