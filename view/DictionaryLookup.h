#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "view/CommandTarget.h"

namespace tovin {

class DictionaryText;
class History;
class MouseInput;
class ReadingView;

// The reading view's dictionary: which entry of the dictionary list is selected, the one
// dictionary opened for it and lent to the book as its secondary text (body -1), the word looked
// up last, and the frame's title while an article is on the page. It answers "Lookup in
// dictionary..." (123) and the picks of the Dictionaries menu (509 + i).
class DictionaryLookup : public CommandTarget {
 public:
  DictionaryLookup(ReadingView& view, History& history, const MouseInput& mouse);
  ~DictionaryLookup() override;
  DictionaryLookup(const DictionaryLookup&) = delete;
  DictionaryLookup& operator=(const DictionaryLookup&) = delete;

  // Whether the selected entry is not ":Disable"; the list is read the first time it is needed.
  bool Selected() const;
  // The setting was edited elsewhere (the "Dictionaries" dialog): the selected entry is read
  // again when next needed.
  void ListChanged() { selected_.reset(); }
  // A clicked or selected word: its article, with a history entry. With ":Lingvo" selected the
  // word is only remembered.
  void LookUp(std::u16string_view word);
  // A word typed while an article is shown: its article, without a history entry.
  void LookUpTyped(std::u16string_view word);
  // Dictionary mode: the first article of the selected dictionary. False, the user told, when
  // no dictionary could be loaded.
  bool EnterDictionaryMode();
  // After the page was laid out anew: "TR: Dictionary" while an article is shown, the book's
  // title once the page is back in the book.
  void FollowPage();
  const std::u16string& LastWord() const { return lastWord_; }

  bool OnCommand(unsigned id) override;
  bool OnUpdateCommand(unsigned id, CommandState& state) override;

 private:
  enum class Load { Failed, Pseudo, Kept, Changed };
  // Reads the list and makes its active entry the loaded dictionary and the book's secondary
  // text; a pseudo-entry loads nothing. Errors are shown to the user.
  Load LoadSelected();
  // Menu command 509 + index: stores the choice and loads it; a new dictionary on screen shows
  // the last word's article in it.
  void Select(int index);
  const std::u16string& SelectedName() const;

  ReadingView& view_;
  History& history_;
  const MouseInput& mouse_;
  // The selected entry, read lazily from the setting.
  mutable std::optional<std::u16string> selected_;
  std::unique_ptr<DictionaryText> loaded_;
  std::u16string loadedPath_;
  std::u16string lastWord_;
  bool showingArticle_ = false;
};

}  // namespace tovin
