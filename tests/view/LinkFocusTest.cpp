#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fakes/FakeViewHost.h"
#include "fakes/TempDir.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/Utf.h"
#include "platform/VirtualKey.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"
#include "settings/Parameters.h"
#include "view/LinkFocus.h"
#include "view/PageLinks.h"
#include "view/ViewController.h"

namespace tovin {
namespace {

using testing::FakeViewHost;
using Kind = LinkStop::Kind;

// The paragraphs after the links fill pages of their own.
std::string BookText() {
  std::string text = R"(<?xml version="1.0" encoding="utf-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" xmlns:l="http://www.w3.org/1999/xlink">
<body><section id="top">
<p>See <a l:href="#n1" type="note">note</a> or <a l:href="#top">top</a>.</p>
<p>Bad <a l:href="#gone">gone</a> <a l:href="http://example.org/">web</a> <a l:href="plain">bare</a>.</p>
<p>The <a l:href="#end">long way round the clock face and back again</a> ends.</p>
<p id="end">The clock ran down.</p>
)";
  for (int i = 0; i < 60; ++i) text += "<p>Tick.</p>\n";
  return text + R"(</section></body>
<body name="notes"><section id="n1"><title><p>1</p></title><p>The note text.</p></section></body>
</FictionBook>
)";
}

// The reading view over a small FictionBook with links that lead somewhere and links that do
// not, in a 400 x 300 window; keys and the commands they queue run at once.
class LinkFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto file = settings.Dir().File("links.fb2");
    std::ofstream(file) << BookText();
    std::unique_ptr<Book> book = Book::Open(FromUtf8(file.string()));
    ASSERT_TRUE(book);
    view = std::make_unique<ViewController>(host, GaugeSources{}, &cache, &colours);
    view->InitAfterAttach({0, 0, 400, 300});
    view->SetDocument(std::move(book));
    ASSERT_EQ(Stops().size(), 3u);
  }

  const std::vector<LinkStop>& Stops() const { return view->Links().Stops(); }
  std::optional<std::size_t> Focused() const { return view->Links().Focused(); }
  FilePos Start() const { return view->Formatter()->PageStart(); }

  void RunQueued() {
    const std::vector<unsigned> queued = std::exchange(host.queued, {});
    for (unsigned id : queued) view->OnCommand(id);
  }
  void Tab(bool backward = false) {
    ASSERT_TRUE(view->OnTab(backward));
    RunQueued();
  }
  // A key as the window hands it over; answers whether the view took it and leaves what it
  // queued for a binding (the frame's commands) in host.queued.
  bool Press(std::uint32_t key) {
    const bool taken = view->OnKeyDown(key, false, now += 1000);
    if (!host.queued.empty() &&
        (host.queued.back() == command::kOpenLink || host.queued.back() == command::kOk))
      RunQueued();
    return taken;
  }
  void FocusOn(Kind kind) {
    while (!Focused() || Stops()[*Focused()].kind != kind) Tab();
  }

  testing::ScopedSettings settings;
  FakeViewHost host;
  FontCache cache;
  ColorProfile colours;
  std::unique_ptr<ViewController> view;
  std::uint64_t now = 1000;
};

TEST_F(LinkFocusTest, ThePageOffersTheLinksThatLeadSomewhereInReadingOrder) {
  const std::vector<LinkStop>& stops = Stops();
  // "gone", the outside address and "bare" beep when clicked: they are no stops.
  EXPECT_EQ(stops[0].kind, Kind::Note);
  EXPECT_EQ(stops[0].text, u"note");
  EXPECT_EQ(stops[0].mark, (FocusMark{{1, 4, 0}, 4}));
  EXPECT_EQ(stops[0].target.body, 1);
  EXPECT_EQ(stops[1].kind, Kind::Link);
  EXPECT_EQ(stops[1].text, u"top");
  EXPECT_EQ(stops[1].mark, (FocusMark{{1, 12, 0}, 3}));
  EXPECT_EQ(stops[2].kind, Kind::Link);
  EXPECT_EQ(stops[2].text, u"long way round the clock face and back again");
  EXPECT_EQ(stops[2].target, (FilePos{4, 0, 0}));
  // The long link runs over two lines: a box on each, the second below the first.
  ASSERT_EQ(stops[2].boxes.size(), 2u);
  EXPECT_GE(stops[2].boxes[1].top, stops[2].boxes[0].bottom);
  for (const LinkStop& stop : stops) {
    ASSERT_FALSE(stop.boxes.empty());
    EXPECT_GT(stop.boxes[0].Width(), 0);
  }
  // Without "NotePopups" the note's link jumps like any other.
  WriteParameter(parameter::kNotePopups, 0);
  EXPECT_EQ(PageLinks(*view->GetDocument(), *view->Formatter(), false)[0].kind, Kind::Link);
}

TEST_F(LinkFocusTest, AHighlightsNoteMarkIsAStopWhereItsMarkStands) {
  // A highlight of "clock" with a note, in the paragraph after the long link, and one of "See"
  // without a note, which has no mark.
  Book& book = *view->GetDocument();
  book.State().AddHighlight({{4, 4, 0}, {4, 9, 0}, HighlightColour::Green, 1, u"why it ran"});
  book.State().AddHighlight({{1, 0, 0}, {1, 3, 0}, HighlightColour::Yellow, 2, u""});
  const std::vector<LinkStop> stops = PageLinks(book, *view->Formatter(), true);
  ASSERT_EQ(stops.size(), 4u);
  EXPECT_EQ(stops[3].kind, Kind::HighlightNote);
  EXPECT_EQ(stops[3].text, u"why it ran");
  EXPECT_EQ(stops[3].mark, (FocusMark{{4, 4, 0}, 5}));
  ASSERT_EQ(stops[3].boxes.size(), 1u);
  EXPECT_GT(stops[3].boxes[0].top, stops[2].boxes[1].top);
}

// One long paragraph of links, as a dictionary's page may be: every link on the page is one
// stop, in order.
TEST_F(LinkFocusTest, AParagraphOfThousandsOfLinksGivesEachOnThePageOneStop) {
  std::string paragraph = "<p>";
  for (int i = 0; i < 3000; ++i) paragraph += "<a l:href=\"#top\">w" + std::to_string(i) + "</a> ";
  const auto file = settings.Dir().File("many.fb2");
  std::ofstream(file) << R"(<?xml version="1.0" encoding="utf-8"?>
<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0" xmlns:l="http://www.w3.org/1999/xlink">
<body><section id="top">)" + paragraph +
                             "</p></section></body></FictionBook>";
  view->SetDocument(Book::Open(FromUtf8(file.string())));
  const std::vector<LinkStop>& stops = Stops();
  ASSERT_GT(stops.size(), 20u);
  ASSERT_LT(stops.size(), 3000u);
  for (std::size_t i = 0; i < stops.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stops[i].text, u"w" + FromUtf8(std::to_string(i)));
    EXPECT_EQ(stops[i].boxes.size(), 1u);
  }
}

TEST_F(LinkFocusTest, InColumnsTheStopsFollowTheColumns) {
  DisplayOptions display = view->Display();
  LayoutOptions layout = view->Layout();
  layout.columns = 2;
  view->UseOptions(display, layout);
  view->Resize(400, 90);
  const std::vector<LinkStop>& stops = Stops();
  ASSERT_EQ(stops.size(), 3u);
  const int width = view->Formatter()->ColumnWidth();
  int columnsCrossed = 0;
  for (std::size_t i = 1; i < stops.size(); ++i) {
    const Rect& a = stops[i - 1].boxes[0];
    const Rect& b = stops[i].boxes[0];
    const int columnA = a.left / width;
    const int columnB = b.left / width;
    SCOPED_TRACE(i);
    EXPECT_LE(columnA, columnB);
    if (columnA == columnB) {
      EXPECT_LE(a.top, b.top);
    }
    columnsCrossed += columnB - columnA;
  }
  EXPECT_GT(columnsCrossed, 0);  // the narrow columns put the stops in more than one
}

TEST_F(LinkFocusTest, TabAndShiftTabGoRoundTheStopsAndMarkTheOneWithTheFocus) {
  Tab();
  EXPECT_EQ(Focused(), 0u);
  EXPECT_EQ(view->Scene().focus, Stops()[0].mark);
  // The mark's place is repainted.
  EXPECT_NE(std::find(host.invalidated.begin(), host.invalidated.end(), Stops()[0].boxes[0]),
            host.invalidated.end());
  Tab();
  Tab();
  EXPECT_EQ(Focused(), 2u);
  Tab();
  EXPECT_EQ(Focused(), 0u);
  Tab(true);
  EXPECT_EQ(Focused(), 2u);
  EXPECT_EQ(view->Scene().focus, Stops()[2].mark);
  // Escape takes the mark away; Shift+Tab then starts from the last.
  host.Forget();
  EXPECT_TRUE(Press(vk::Escape));
  EXPECT_FALSE(Focused());
  EXPECT_EQ(view->Scene().focus, FocusMark{});
  EXPECT_TRUE(host.queued.empty());        // not the Escape that leaves the dictionary
  EXPECT_EQ(host.invalidated.size(), 2u);  // the long link's two lines
  Tab(true);
  EXPECT_EQ(Focused(), 2u);
}

TEST_F(LinkFocusTest, EnterDoesWhatAClickOnTheStopDoes) {
  // A note's link shows the note over it; Enter again follows it, Back comes back.
  FocusOn(Kind::Note);
  EXPECT_TRUE(Press(vk::Enter));
  ASSERT_TRUE(view->Scene().popupVisible);
  const Rect& link = Stops()[*Focused()].boxes[0];
  const Rect& box = view->Scene().popupBox;
  EXPECT_TRUE(box.left <= link.right && link.left <= box.right);
  EXPECT_TRUE(Press(vk::Enter));
  EXPECT_FALSE(view->Scene().popupVisible);
  EXPECT_EQ(Start().body, 1);
  EXPECT_FALSE(Focused());  // a new page has its own stops
  view->OnCommand(command::kBack);
  EXPECT_EQ(Start(), FilePos{});

  // Escape closes the box and leaves the focus where it was.
  FocusOn(Kind::Note);
  Press(vk::Enter);
  EXPECT_TRUE(Press(vk::Escape));
  EXPECT_FALSE(view->Scene().popupVisible);
  EXPECT_EQ(Start(), FilePos{});
  EXPECT_TRUE(Focused());

  // A link jumps with a history entry.
  const std::size_t count = Stops().size();
  FocusOn(Kind::Link);
  Tab();  // the long link
  ASSERT_EQ(Focused(), count - 1);
  EXPECT_TRUE(Press(vk::Enter));
  EXPECT_EQ(Start(), (FilePos{4, 0, 0}));
  view->OnCommand(command::kBack);
  EXPECT_EQ(Start(), FilePos{});

  // A highlight's mark shows its note; Enter closes a box that leads nowhere.
  view->GetDocument()->State().AddHighlight(
      {{4, 4, 0}, {4, 9, 0}, HighlightColour::Green, 1, u"why it ran"});
  view->RepaintAll();
  FocusOn(Kind::HighlightNote);
  EXPECT_TRUE(Press(vk::Enter));
  ASSERT_TRUE(view->Scene().popupVisible);
  EXPECT_TRUE(Press(vk::Enter));
  EXPECT_FALSE(view->Scene().popupVisible);
  EXPECT_EQ(Start(), FilePos{});
}

TEST_F(LinkFocusTest, WithoutAFocusTheKeysDoWhatTheyDid) {
  // Enter toggles full screen, Tab empties what is typed.
  EXPECT_TRUE(Press(vk::Enter));
  EXPECT_EQ(host.queued, std::vector<unsigned>{command::kFullscreen});
  host.queued.clear();
  view->OnChar(u'1', false);
  EXPECT_FALSE(view->OnTab(false));
  EXPECT_TRUE(host.queued.empty());
}

TEST_F(LinkFocusTest, ANewPageForgetsTheFocusAndAPageWithoutStopsBeeps) {
  Tab();
  ASSERT_TRUE(Focused());
  view->OnCommand(action::kPageForward);
  EXPECT_FALSE(Focused());
  EXPECT_EQ(view->Scene().focus, FocusMark{});
  // The rest of the book has no links: Tab only beeps.
  for (int page = 0; page < 10 && !Stops().empty(); ++page) view->OnCommand(action::kPageForward);
  Tab();
  EXPECT_FALSE(Focused());
  EXPECT_EQ(host.beeps, 1);
}

TEST_F(LinkFocusTest, TheFocusedLinkIsDrawnAsTheSelectionIs) {
  const auto selectedTexts = [&] {
    host.surface.Forget();
    view->Paint(host.surface, {0, 0, 400, 300});
    std::u16string selected;
    for (const auto& call : host.surface.CallsOf(testing::RecordingSurface::Call::Kind::TextOut))
      if (call.back == colours.Get(kColourHighlightedBackground)) selected += call.text;
    return selected;
  };
  EXPECT_EQ(selectedTexts(), u"");
  Tab();
  Tab();
  EXPECT_EQ(selectedTexts(), u"top");
  Tab();
  // Over both lines of the long link, all but the space its line broke at.
  std::u16string link = u"long way round the clock face and back again";
  std::u16string selected = selectedTexts();
  EXPECT_EQ(std::erase(link, u' '), std::erase(selected, u' ') + 1);
  EXPECT_EQ(selected, link);
}

}  // namespace
}  // namespace tovin
