/*
 * Checks the options commands from the dialog's answer to the stored settings and the open page.
 * The fixture opens a real text file in a view and empties the settings sections; a test then sets
 * what a fake dialog changes, runs the command by its id, and looks at the parameters, the written
 * value names and the view. Written names matter because a command must store just what changed.
 * Between two commands a test may empty a section again, to see the second one's writes alone.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/OptionsCommands.h"
#include "app/OptionsRules.h"
#include "core/BufferedFile.h"
#include "core/FormatChoice.h"
#include "core/TextFile.h"
#include "fakes/FakeViewHost.h"
#include "fakes/TempDir.h"
#include "layout/FontCache.h"
#include "layout/TextFormatter.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "records/Book.h"
#include "records/BookState.h"
#include "resources/CommandIds.h"
#include "settings/ColorProfile.h"
#include "settings/Parameters.h"
#include "view/ViewController.h"

namespace tovin {
namespace {

// Dialogs that change what the test says and answer OK.
class FakeDialogs : public OptionsDialogs {
 public:
  // These do nothing until a test replaces them, so a dialog left alone answers OK with its values
  // untouched.
  std::function<void(DisplayValues&)> display = [](DisplayValues&) {};
  std::function<void(FileFormatValues&)> fileFormat = [](FileFormatValues&) {};
  std::function<void(ColorProfile&, int&)> colours = [](ColorProfile&, int&) {};
  std::function<void(MiscValues&)> misc = [](MiscValues&) {};
  std::u16string about;
  // No bar position is negative, so -1 shows that the colours dialog was not opened.
  int shownGamma = -1;

  // The comma runs the change first and then answers true, which means OK.
  bool Display(DisplayValues& v) override { return display(v), true; }
  bool FileFormat(FileFormatValues& v) override { return fileFormat(v), true; }
  bool Colours(ColorProfile& c, int& gamma) override {
    shownGamma = gamma;
    return colours(c, gamma), true;
  }
  bool Misc(MiscValues& v) override { return misc(v), true; }
  void About(const std::u16string& text) override { about = text; }
};

class OptionsCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path file = settings.Dir().File("clock.txt");
    std::ofstream out(file);
    for (int k = 0; k < 40; ++k) out << "Paragraph " << k << " of the wound clock\n";
    // The file is closed before Book opens it, so that the text still in the stream's buffer
    // reaches the disk.
    out.close();
    path = FromUtf8(file.string());
    view = std::make_unique<ViewController>(host, GaugeSources{}, &cache, &colours);
    view->InitAfterAttach({0, 0, 300, 200});
    view->SetDocument(Book::Open(path));
    ASSERT_TRUE(view->GetDocument());
    // This comes last, so anything stored while the view and book were set up is gone before a
    // test begins.
    Forget(u"Parameters");
    Forget(u"Colors");
  }
  // Deletes a section's values, so that what a command writes is all there is afterwards.
  void Forget(std::u16string_view section) {
    Profile::Application().Store().DeleteKey(Profile::Application().SectionKey(section));
  }
  // Gives the names and not the values, enough to tell a value that was written from one left
  // alone.
  std::set<std::u16string> Written(std::u16string_view section) {
    std::set<std::u16string> names;
    for (const StoredValue& value :
         Profile::Application().Store().Values(Profile::Application().SectionKey(section)))
      names.insert(value.name);
    return names;
  }
  // OnCommand answers whether it took the command, so a run that is not handled fails here.
  void Run(unsigned id) { EXPECT_TRUE(commands.OnCommand(id)); }

  // Members are destroyed in reverse order, so the settings, the host, the cache and the colours
  // must stay above the view that is built with them.
  testing::ScopedSettings settings;
  testing::FakeViewHost host;
  FontCache cache;
  ColorProfile colours;
  std::u16string path;
  std::unique_ptr<ViewController> view;
  FakeDialogs dialogs;
  // The view is asked for at every command through the lambda, because SetUp creates it later than
  // this object and a test may reset it.
  OptionsCommands commands{[this] { return view.get(); }, dialogs, colours, cache};
};

TEST_F(OptionsCommandsTest, OkWithNothingChangedWritesNothing) {
  // Nothing is emptied between the commands, so a write by an earlier one would show up in the
  // later checks too.
  for (unsigned id :
       {command::kDisplay, command::kFileFormat, command::kColoursChange, command::kGeneral}) {
    SCOPED_TRACE(id);
    Run(id);
    EXPECT_TRUE(Written(u"Parameters").empty());
    EXPECT_TRUE(Written(u"Colors").empty());
  }
}

TEST_F(OptionsCommandsTest, DisplayStoresWhatChangedAndLaysThePageOutAgain) {
  dialogs.display = [](DisplayValues& v) { v.columns = 3; };
  Run(command::kDisplay);
  EXPECT_EQ(view->Layout().columns, 3);
  EXPECT_EQ(view->Scene().geometry.columns, 3);
  EXPECT_TRUE(Written(u"Parameters").count(u"Columns"));
  EXPECT_FALSE(Written(u"Parameters").count(u"FontSize"));

  Forget(u"Parameters");
  dialogs.display = [](DisplayValues& v) {
    // The section was emptied just before, yet the dialog still gets 3: the current value does not
    // come from the store.
    EXPECT_EQ(v.columns, 3);
    v.display.fontSize = 30;
    v.display.orientation = 900;
  };
  Run(command::kDisplay);
  EXPECT_EQ(GetParameter(parameter::kFontSize), 30);
  EXPECT_EQ(GetParameter(parameter::kOrientation), 900);
  // Columns was shown but not changed, so it must not be written back.
  EXPECT_FALSE(Written(u"Parameters").count(u"Columns"));
  EXPECT_EQ(view->Display().fontSize, 30);
  EXPECT_EQ(view->Mapper().Orientation(), 900);
}

TEST_F(OptionsCommandsTest, LineSpacingIsStoredWhenChangedAndThePageKeepsItsStart) {
  // The page starts in the middle of the book, so that a layout falling back to the beginning
  // would be noticed.
  view->GoTo({20, 0, 0});
  const FilePos start = view->Formatter()->PageStart();
  const int lines = view->Formatter()->ColumnLineCount(0);
  dialogs.display = [](DisplayValues& v) {
    EXPECT_EQ(v.display.lineSpacing, 120);
    v.display.lineSpacing = 200;
  };
  Run(command::kDisplay);
  EXPECT_EQ(GetParameter(parameter::kLineSpacing), 200);
  EXPECT_EQ(view->Display().lineSpacing, 200);
  EXPECT_EQ(view->Formatter()->LineSpacing(), 200);
  EXPECT_EQ(view->Formatter()->PageStart(), start);
  // Lines set further apart leave room for fewer of them in a column of the same height.
  EXPECT_LT(view->Formatter()->ColumnLineCount(0), lines);

  // The same spacing again changes nothing.
  Forget(u"Parameters");
  dialogs.display = [](DisplayValues& v) { EXPECT_EQ(v.display.lineSpacing, 200); };
  Run(command::kDisplay);
  EXPECT_TRUE(Written(u"Parameters").empty());
}

TEST_F(OptionsCommandsTest, TheHeadingRuleIsStoredAndTheFormatterFollowsIt) {
  EXPECT_EQ(view->Formatter()->HeadingBreaks(), kHeadingBreaksChapters);
  dialogs.display = [](DisplayValues& v) {
    EXPECT_EQ(v.display.headingBreaks, kHeadingBreaksChapters);
    v.display.headingBreaks = kHeadingBreaksNever;
  };
  Run(command::kDisplay);
  EXPECT_EQ(GetParameter(parameter::kHeadingBreaks), kHeadingBreaksNever);
  EXPECT_EQ(view->Formatter()->HeadingBreaks(), kHeadingBreaksNever);
}

TEST_F(OptionsCommandsTest, FileFormatParsesAgainFromTheStartAndAutoDetectsAgain) {
  view->GoTo({20, 0, 0});
  dialogs.fileFormat = [](FileFormatValues& v) {
    EXPECT_EQ(v.format, kFormatAuto);
    v.format = kFormatIndentedFirstLine;
    v.defaultEncoding = 3;
  };
  Run(command::kFileFormat);
  // The reference is used again after the second command, so it relies on parsing again within the
  // same Book object.
  Book& book = *view->GetDocument();
  EXPECT_EQ(book.Format(), kFormatIndentedFirstLine);
  EXPECT_EQ(view->Formatter()->PageStart(), (FilePos{0, 0, 0}));
  // Parsing again moves the page to the start and puts the search position one past the last
  // paragraph, whose index is the count less 1.
  EXPECT_EQ(view->Search().Position(), (FilePos{book.Main().ParagraphCount(0), 0, 0}));
  EXPECT_EQ(GetParameter(parameter::kDefEncoding), 3);

  dialogs.fileFormat = [](FileFormatValues& v) { v.format = kFormatAuto; };
  Run(command::kFileFormat);
  // The book's own format is the user's choice and stays Auto; the one in Main is what detection
  // found, here one paragraph a line as SetUp wrote it.
  EXPECT_EQ(book.Format(), kFormatAuto);
  EXPECT_EQ(book.Main().Format(), kFormatLinePerParagraph);
}

TEST_F(OptionsCommandsTest, ColoursWriteOnlyTheColoursWhenOnlyAColourChanged) {
  dialogs.colours = [](ColorProfile& c, int&) { c.SetWorking(kColourGauge, MakeColour(1, 2, 3)); };
  Run(command::kColoursChange);
  // The dialog works with a position on its bar and not with gamma itself: a gamma of 2200000 is
  // shown as 12000.
  EXPECT_EQ(dialogs.shownGamma, 12000);
  EXPECT_EQ(colours.Get(kColourGauge), MakeColour(1, 2, 3));
  EXPECT_FALSE(Written(u"Colors").empty());
  EXPECT_TRUE(Written(u"Parameters").empty());
  // New colours leave the layout alone but must still cause a repaint.
  EXPECT_FALSE(host.invalidated.empty());

  Forget(u"Colors");
  dialogs.colours = [](ColorProfile&, int& gamma) { gamma = 40000; };
  Run(command::kColoursChange);
  // A step on the bar is worth 100, counted from 1000000: 1000000 + 40000 * 100 = 5000000.
  EXPECT_EQ(GetParameter(parameter::kGamma), 5000000);
}

TEST_F(OptionsCommandsTest, GammaBarPositionsTextsAndSteps) {
  EXPECT_EQ(GammaPosition(2200000), 12000);
  EXPECT_EQ(BarPageStep(kGammaBarRange), 2666);
  EXPECT_EQ(BarPageStep(kColourBarRange), 17);
  EXPECT_EQ(GammaText(0), u"1.00");
  EXPECT_EQ(GammaText(40000), u"5.00");
  EXPECT_EQ(GammaFromPosition(0), 1000000);
}

TEST_F(OptionsCommandsTest, MiscellaneousValuesAreClampedAndRounded) {
  struct Case {
    int kilobytes, stored;
  };
  // The size in bytes goes down to a power of two, so 100 kilobytes, 102400 bytes, is stored as
  // 65536. The result is held between 8192 and 1048576, which is why 4 goes up and 5000 comes
  // down.
  for (const Case& c : {Case{20, 16384}, Case{7, 8192}, Case{4, 8192}, Case{100, 65536},
                        Case{5000, 1048576}, Case{16, 16384}}) {
    SCOPED_TRACE(c.kilobytes);
    EXPECT_EQ(FileBufferToStore(c.kilobytes), c.stored);
  }
  dialogs.misc = [](MiscValues& v) {
    v.fontCache = 1;
    v.fileBuffer = 20;  // 16384, as stored already: not written
    v.allowMultiple = true;
    v.rotateButtons = false;
    v.books = 10;
  };
  Run(command::kGeneral);
  // The font cache size is held between 2 and 32: 1 is raised here, and 50 is lowered further on.
  EXPECT_EQ(GetParameter(parameter::kFontCacheSize), 2);
  EXPECT_FALSE(Written(u"Parameters").count(u"FileBufSize"));
  // The dialog asks whether several instances are allowed, while the parameter says the opposite,
  // so true is stored as 0.
  EXPECT_EQ(GetParameter(parameter::kAllowOnlyOneInstance), 0);
  EXPECT_EQ(GetParameter(parameter::kRotateButtons), 0);
  // The open view must follow at once, besides the stored value.
  EXPECT_EQ(view->Layout().rotateButtons, 0);
  EXPECT_EQ(GetParameter(parameter::kNumBookmarks), 10);
  dialogs.misc = [](MiscValues& v) {
    v.fontCache = 50;
    v.fileBuffer = 7;
  };
  Run(command::kGeneral);
  EXPECT_EQ(GetParameter(parameter::kFontCacheSize), 32);
  EXPECT_EQ(GetParameter(parameter::kFileBufSize), 8192);
}

TEST_F(OptionsCommandsTest, AboutShowsTheFileInformationOfTheOpenBook) {
  view->GoTo({5, 0, 0});
  Run(command::kAbout);
  // Path, size and paragraph count are taken from the open book rather than written out. The
  // expected text stops before the name of the detected encoding, so that name is not checked.
  const std::u16string expected =
      u"File: " + view->GetDocument()->State().Path() + u"\r\nSize: " +
      FromUtf8(std::to_string(view->GetDocument()->Source().Size())) + u" byte(s), " +
      FromUtf8(std::to_string(view->GetDocument()->Main().ParagraphCount(0))) +
      u" paragraph(s)\r\n\r\nFormat: Auto, detected: " + FormatName(0) +
      u"\r\nEncoding: Auto, detected: ";
  EXPECT_EQ(dialogs.about.substr(0, expected.size()), expected);
  EXPECT_NE(dialogs.about.find(u"\r\n\r\nPosition: 5:0"), std::u16string::npos);
}

// OnUpdateCommand answers whether the command belongs here, and the state tells whether it can be
// used. Without a view Display is still recognised but disabled, and About is taken without
// opening its dialog.
TEST_F(OptionsCommandsTest, CommandsNeedABookAndFileFormatNotTheDictionary) {
  CommandState state;
  ASSERT_TRUE(commands.OnUpdateCommand(command::kFileFormat, state));
  EXPECT_TRUE(state.enabled);
  EXPECT_FALSE(commands.OnUpdateCommand(command::kContents, state));
  view.reset();
  ASSERT_TRUE(commands.OnUpdateCommand(command::kDisplay, state));
  EXPECT_FALSE(state.enabled);
  EXPECT_TRUE(commands.OnCommand(command::kAbout));
  EXPECT_TRUE(dialogs.about.empty());
}

}  // namespace
}  // namespace tovin
