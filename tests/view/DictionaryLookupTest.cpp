#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/TextFile.h"
#include "dict/DicTestFiles.h"
#include "dict/DictionaryList.h"
#include "fakes/FakeViewHost.h"
#include "fakes/PagePoint.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "platform/VirtualKey.h"
#include "records/Book.h"
#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"
#include "view/ViewController.h"

namespace tovin {
namespace {

using testing::FakeViewHost;

// A book whose third paragraph holds "stopped", and two English dictionaries that both know
// "stop" and "noon" but explain them differently.
class DictionaryLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first = FromUtf8(dics.Write(testing::DictionaryBytes(testing::ArticlesFor(
                                    {u"apple", u"clock", u"noon", u"stop", u"wound"})),
                                "first.dic"));
    std::vector<DicArticle> other;
    for (const char16_t* word : {u"bell", u"noon", u"stop"})
      other.push_back({word, std::u16string(word) + u"  v.\nin the other sense"});
    second = FromUtf8(dics.Write(testing::DictionaryBytes(other), "second.dic"));
    WriteDictionaryList({first, second}, 1);
    const auto file = settings.Dir().File("book.txt");
    std::ofstream(file) << "The hall.\n\nAll clocks stopped at noon.\n\nThe end.\n";
    std::unique_ptr<Book> book = Book::Open(FromUtf8(file.string()));
    ASSERT_TRUE(book);
    view = std::make_unique<ViewController>(host, GaugeSources{}, &cache, &colours);
    view->InitAfterAttach({0, 0, 400, 300});
    view->SetDocument(std::move(book));
  }
  FilePos Start() const { return view->Formatter()->PageStart(); }
  std::u16string TopLine() {
    const FilePos start = Start();
    return std::u16string(view->GetDocument()->GetParagraph(start.body, start.para).Text());
  }
  void Click(int para, int offset) {
    const Point at = testing::PagePointOf(*view->Formatter(), para, offset);
    view->OnButtonDown(at);
    view->OnButtonUp(at);
  }

  testing::ScopedSettings settings;
  testing::DicFiles dics;
  std::u16string first;
  std::u16string second;
  FakeViewHost host;
  FontCache cache;
  ColorProfile colours;
  std::unique_ptr<ViewController> view;
};

TEST_F(DictionaryLookupTest, AClickedWordShowsItsArticleAndCommandOneComesBack) {
  Click(2, 14);  // "stopped": the ending rules find "stop"
  EXPECT_EQ(Start().body, -1);
  EXPECT_EQ(TopLine(), u"stop  n.");
  EXPECT_EQ(view->Dictionary().LastWord(), u"stopped");
  EXPECT_EQ(view->GetHistory().Size(), 1u);
  EXPECT_EQ(host.titles.back(), u"TR: Dictionary");

  Click(Start().para + 3, 1);  // the next article's headword: words of articles look up too
  EXPECT_EQ(TopLine(), u"wound  n.");
  ASSERT_EQ(view->GetHistory().Size(), 2u);

  // An unbound Escape is the OK command; it goes back through both articles at once.
  EXPECT_TRUE(view->OnKeyDown(vk::Escape, false, 1000));
  ASSERT_EQ(host.queued, std::vector<unsigned>{command::kOk});
  view->OnCommand(command::kOk);
  EXPECT_EQ(Start(), (FilePos{0, 0, 0}));
  EXPECT_EQ(host.titles.back(), u"TR: book.txt");
  EXPECT_EQ(view->BookPosition(), (FilePos{0, 0, 0}));
}

TEST_F(DictionaryLookupTest, WordsTypedOverAnArticleLeadToTheirArticlesWithoutHistory) {
  for (char16_t c : std::u16string(u"noon")) view->OnChar(c, false);
  EXPECT_EQ(Start().body, 0);  // over the book a typed word is only shown
  ASSERT_TRUE(view->EnterDictionaryMode());
  EXPECT_EQ(Start(), (FilePos{0, 0, -1}));
  const std::size_t entries = view->GetHistory().Size();
  view->OnChar(u'\t', false);
  for (char16_t c : std::u16string(u"clocks")) view->OnChar(c, false);
  EXPECT_EQ(TopLine(), u"clock  n.");
  EXPECT_EQ(view->Dictionary().LastWord(), u"clocks");
  EXPECT_EQ(view->GetHistory().Size(), entries);
}

TEST_F(DictionaryLookupTest, ASelectionIsLookedUpFromTheContextMenu) {
  host.menuChoice = action::kLookUpSelection;
  const Point from = testing::PagePointOf(*view->Formatter(), 2, 22);
  const Point to = testing::PagePointOf(*view->Formatter(), 2, 26);
  view->OnButtonDown(from);
  view->OnMouseMove(to);
  view->OnButtonUp(to);
  ASSERT_EQ(host.menus.size(), 1u);
  EXPECT_EQ(host.menus[0].Items().back().text, u"Lookup in dictionary...");
  ASSERT_EQ(host.queued, std::vector<unsigned>{action::kLookUpSelection});
  view->OnCommand(action::kLookUpSelection);
  EXPECT_EQ(TopLine(), u"noon  n.");
  EXPECT_EQ(view->Dictionary().LastWord(), u"noon");
}

TEST_F(DictionaryLookupTest, LingvoOnlyRemembersTheWordAndDisableLetsClicksPage) {
  WriteDictionaryList({first, u":Lingvo"}, 2);
  view->DictionaryListChanged();
  Click(2, 14);
  EXPECT_EQ(Start(), (FilePos{0, 0, 0}));
  EXPECT_TRUE(view->GetHistory().Empty());
  EXPECT_EQ(view->Dictionary().LastWord(), u"stopped");

  // The menu's pick of ":Disable": no item in the context menu, and the click pages on.
  view->OnCommand(command::kDictionaryFirst);
  EXPECT_EQ(ReadDictionaryList().active, 0);
  view->OnButtonDown({10, 10});
  view->OnMouseMove({60, 10});
  view->OnButtonUp({60, 10});
  ASSERT_EQ(host.menus.size(), 1u);
  for (const MenuItemText& item : host.menus[0].Items())
    EXPECT_NE(item.command, action::kLookUpSelection);
}

TEST_F(DictionaryLookupTest, PickingAnotherDictionaryForgetsTheOldArticlesAndShowsTheLastWord) {
  Click(2, 14);
  Click(Start().para + 3, 1);  // "wound": two history entries, the second in an article
  ASSERT_EQ(view->GetHistory().Size(), 2u);
  view->OnCommand(command::kDictionaryFirst + 2);
  EXPECT_EQ(ReadDictionaryList().active, 2);
  // Only the book's entry is left; the page shows the nearest of "wound" in the new dictionary.
  EXPECT_EQ(view->GetHistory().Entries(), std::list<FilePos>{FilePos{}});
  EXPECT_EQ(Start().body, -1);
  EXPECT_EQ(TopLine(), u"stop  v.");
  view->OnCommand(command::kOk);
  EXPECT_EQ(Start(), (FilePos{0, 0, 0}));
  // Picking the dictionary already loaded changes nothing.
  view->OnCommand(command::kDictionaryFirst + 2);
  EXPECT_EQ(Start(), (FilePos{0, 0, 0}));
  EXPECT_TRUE(view->GetHistory().Size() == 1u);
}

TEST_F(DictionaryLookupTest, DictionaryModeNeedsADictionaryThatOpens) {
  testing::RecordingErrorSink errors;
  const std::string bad = dics.Write({'D', 'I', 'C', 'q', 1}, "bad.dic");
  WriteDictionaryList({FromUtf8(bad)}, 1);
  EXPECT_FALSE(view->EnterDictionaryMode());
  Click(2, 14);  // a failed look-up leaves the page alone
  EXPECT_EQ(Start(), (FilePos{0, 0, 0}));
  const std::u16string invalid = FromUtf8(bad) + u": Invalid dictionary file";
  EXPECT_EQ(errors.messages, (std::vector<std::u16string>{invalid, invalid}));

  WriteDictionaryList({first}, 0);
  EXPECT_FALSE(view->EnterDictionaryMode());
  EXPECT_EQ(errors.messages.back(), u"No dictionary could be loaded.");

  // From a book, dictionary mode keeps the way back.
  WriteDictionaryList({first}, 1);
  ASSERT_TRUE(view->EnterDictionaryMode());
  EXPECT_EQ(Start(), (FilePos{0, 0, -1}));
  EXPECT_EQ(TopLine(), u"apple  n.");
  EXPECT_EQ(view->BookPosition(), (FilePos{0, 0, 0}));
  EXPECT_EQ(errors.messages.size(), 3u);
}

}  // namespace
}  // namespace tovin
