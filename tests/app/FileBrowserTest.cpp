/*
 * Checks the file browser, its row texts and images, and the list of places it starts from. A test
 * starts a browser on a path and activates rows; the browser then either stays and shows new rows
 * or reports a chosen file. Folders are real ones in a temporary directory, but archives come from
 * a fake that an opener function picks by file name. The places tests change environment variables
 * of the whole process and put them back before their checks on the result.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/BrowserPlaces.h"
#include "app/FileBrowser.h"
#include "fakes/RecordingErrorSink.h"
#include "fakes/TempDir.h"
#include "platform/Utf.h"

namespace tovin {
namespace {

// An archive of folders given as paths ("dir/b.fb2"), every file 10 bytes long; a path that
// begins with "../" is skipped at the top.
class FakeArchive : public BrowsedArchive {
 public:
  explicit FakeArchive(std::vector<std::u16string> members) : members_(std::move(members)) {}

  // Only a lone file at the top counts: "book.fb2" alone gives its name, while "dir/b.fb2" alone
  // gives none, because the top then holds one folder.
  std::optional<std::u16string> SingleMemberName() override {
    std::vector<Entry> root = List();
    if (folder_.empty() && root.size() == 1 && !root[0].folder) return root[0].name;
    return std::nullopt;
  }
  // The map sorts the names and merges members that share a folder. At the top "dir/b.fb2" and
  // "dir/inner.zip" both give the key "dir", so there is one folder row; inside "dir/" the rests
  // have no slash and become two files.
  std::vector<Entry> List() override {
    std::map<std::u16string, Entry> entries;
    for (const std::u16string& member : members_) {
      if (member.starts_with(u"../")) {
        if (folder_.empty()) entries[member] = {member, false, 0, u"Skipped: climbs"};
        continue;
      }
      if (!member.starts_with(folder_)) continue;
      const std::u16string rest = member.substr(folder_.size());
      const std::size_t slash = rest.find(u'/');
      if (slash == std::u16string::npos)
        entries[rest] = {rest, false, 10};
      else
        entries[rest.substr(0, slash)] = {rest.substr(0, slash), true, 0};
    }
    std::vector<Entry> list;
    for (auto& [name, entry] : entries) list.push_back(entry);
    return list;
  }
  // folder_ is either empty or ends in a slash, and List relies on that when it cuts the prefix
  // off. Going up drops this slash and then whatever follows the one before it: "a/b/" becomes
  // "a/b" and then "a/", and "dir/" becomes empty. At the top ".." returns false, as nothing lies
  // above.
  bool ChangeFolder(std::u16string_view name) override {
    if (name == u"..") {
      if (folder_.empty()) return false;
      folder_.pop_back();
      folder_.erase(
          folder_.find_last_of(u'/') == std::u16string::npos ? 0 : folder_.find_last_of(u'/') + 1);
      return true;
    }
    folder_ += std::u16string(name) + u"/";
    return true;
  }

 private:
  std::vector<std::u16string> members_;
  std::u16string folder_;
};

// The archives on disk are only filler bytes; what they seem to contain is decided by the opener
// in Browser.
class FileBrowserTest : public ::testing::Test {
 protected:
  FileBrowserTest() {
    std::filesystem::create_directories(dir.File("books/deep"));
    Write("books/a.TXT", 3);
    Write("books/abc", 1000);
    Write("books/one.zip", 1);
    Write("books/many.zip", 1);
    Write("books/bad.zip", 1);
    // The temporary root is itself a place, so going up from it must lead to the places list and
    // not to its parent on disk.
    places = {Root(), u"/"};
  }
  void Write(const std::string& name, std::size_t size) {
    std::ofstream(dir.File(name), std::ios::binary) << std::string(size, 'x');
  }
  std::u16string Root() const { return FromUtf8(dir.Path().string()); }
  std::u16string Books() const { return JoinPath(Root(), u"books"); }
  // The opener gives one.zip a single book and many.zip a small tree. It refuses bad.zip as
  // Invalid and other names as CantOpen, reporting the reason through why. The lambda holds this,
  // so a browser must not outlive the fixture.
  FileBrowser Browser() {
    return FileBrowser(
        [this](const std::u16string& path, ArchiveFailure& why) -> std::unique_ptr<BrowsedArchive> {
          opened.push_back(path);
          if (path.ends_with(u"one.zip"))
            return std::make_unique<FakeArchive>(std::vector<std::u16string>{u"book.fb2"});
          if (path.ends_with(u"many.zip"))
            return std::make_unique<FakeArchive>(std::vector<std::u16string>{
                u"dir/b.fb2", u"dir/inner.zip", u"top.txt", u"../up.txt"});
          why = path.ends_with(u"bad.zip") ? ArchiveFailure::Invalid : ArchiveFailure::CantOpen;
          return nullptr;
        },
        places);
  }
  // The reference points into the browser's own rows and is good only until they are rebuilt. Copy
  // the row to keep it beyond an Activate.
  static const BrowserRow& Row(const FileBrowser& browser, std::u16string_view text) {
    auto row = std::find_if(browser.Rows().begin(), browser.Rows().end(),
                            [&](const BrowserRow& r) { return r.text == text; });
    EXPECT_NE(row, browser.Rows().end()) << ToUtf8(text);
    return *row;
  }
  static bool HasRow(const FileBrowser& browser, std::u16string_view text) {
    return std::any_of(browser.Rows().begin(), browser.Rows().end(),
                       [&](const BrowserRow& r) { return r.text == text; });
  }

  testing::TempDir dir;
  testing::RecordingErrorSink errors;
  std::vector<std::u16string> places;
  std::vector<std::u16string> opened;
};

TEST(BrowserRowsTest, SizeTextsAndImages) {
  // The unit changes at 1000 of the smaller one, not at 1024, so 1000 bytes are 0.98k and 1024000
  // are 0.98m. Below 10 there are two decimals, below 100 one, and from 100 on none. Decimals are
  // rounded, which turns 10239 into 10.00k, but whole numbers are cut, so 1023999 stays 999k.
  const std::pair<std::uint64_t, const char16_t*> sizes[] = {
      {999, u"999"},       {1000, u"0.98k"},     {1024, u"1.00k"},       {10239, u"10.00k"},
      {10240, u"10.0k"},   {102400, u"100k"},    {1023999, u"999k"},     {1024000, u"0.98m"},
      {1048576, u"1.00m"}, {10485760, u"10.0m"}, {1073741824, u"1.00g"}, {107374182400, u"100g"},
  };
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(ToUtf8(text), ToUtf8(SizeText(bytes))) << bytes;
  EXPECT_EQ(kImageTextPage, FileImage(u"a.TXT", false));
  EXPECT_EQ(kImageOtherFile, FileImage(u"abc", false));
  // A name that is only an extension has no type, and the case of an extension does not matter.
  // The flag says that the file lies inside an archive, where a ".zip" is an ordinary file.
  EXPECT_EQ(kImageOtherFile, FileImage(u".txt", false));
  EXPECT_EQ(kImageZippedFolder, FileImage(u"b.Zip", false));
  EXPECT_EQ(kImageOtherFile, FileImage(u"b.zip", true));
  EXPECT_EQ(kImagePicture, FileImage(u"c.jpeg", false));
  EXPECT_EQ(kImageOtherFile, FileImage(u".jpeg", false));
  EXPECT_EQ(kImageTextPage, FileImage(u"words.dic", false));
}

TEST(BrowserRowsTest, KindsSayWhichFilesTheReaderOpens) {
  // The image does not tell whether a file opens: a.TCR and notes.odt share the same one, but only
  // the first is opened.
  const struct {
    const char16_t* name;
    bool inside;
    FileKind kind;
  } cases[] = {
      {u"tale.EPUB", false, {kImageOpenBook, true}},   {u".epub", false, {kImageOtherFile, false}},
      {u"a.fb2", false, {kImageTextPage, true}},       {u"a.TCR", false, {kImageOtherFile, true}},
      {u"p.jpeg", false, {kImagePicture, true}},       {u"w.dic", false, {kImageTextPage, true}},
      {u"b.zip", false, {kImageZippedFolder, true}},   {u"b.zip", true, {kImageOtherFile, false}},
      {u"notes.odt", false, {kImageOtherFile, false}}, {u"abc", false, {kImageOtherFile, false}},
      {u"page.HTML", false, {kImageOpenBook, true}},   {u"a.htm", true, {kImageOpenBook, true}},
      {u"a.xhtml", false, {kImageOpenBook, true}},     {u".xhtml", false, {kImageOtherFile, false}},
      {u"tale.MOBI", false, {kImageOpenBook, true}},   {u"tale.azw3", true, {kImageOpenBook, true}},
      {u"tale.azw", false, {kImageOpenBook, true}},    {u".azw3", false, {kImageOtherFile, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name) + (c.inside ? " inside" : ""));
    const FileKind kind = KindOfFile(c.name, c.inside);
    EXPECT_EQ(c.kind.image, kind.image);
    EXPECT_EQ(c.kind.opened, kind.opened);
  }
}

TEST_F(FileBrowserTest, WalksFoldersAndLeavesAPlaceForThePlacesList) {
  FileBrowser browser = Browser();
  ASSERT_EQ(FileBrowser::Outcome::Stay, browser.Start(Books()));
  EXPECT_EQ(Books(), browser.Location());
  // The second field is the size: 3 bytes need no unit, and 1000 bytes already show as 0.98k.
  // Folders leave it empty.
  EXPECT_EQ((BrowserRow{u"a.TXT", u"3", kImageTextPage, kRowFile}), Row(browser, u"a.TXT"));
  EXPECT_EQ((BrowserRow{u"abc", u"0.98k", kImageOtherFile, kRowFile}), Row(browser, u"abc"));
  EXPECT_EQ((BrowserRow{u"deep", u"", kImageFolder, kRowFolder}), Row(browser, u"deep"));
  EXPECT_EQ(kImageZippedFolder, Row(browser, u"many.zip").image);
  browser.Activate(Row(browser, u"deep"));
  EXPECT_EQ(JoinPath(Books(), u"deep"), browser.Location());
  // An empty folder still offers the way up.
  EXPECT_EQ((std::vector<BrowserRow>{{u"..", u"", kImageFolder, kRowParent}}), browser.Rows());
  browser.Activate(Row(browser, u".."));
  browser.Activate(Row(browser, u".."));
  EXPECT_EQ(Root(), browser.Current());
  // The place's own root goes up to the places list, which has no "..".
  browser.Activate(Row(browser, u".."));
  EXPECT_EQ(u"", browser.Current());
  EXPECT_FALSE(HasRow(browser, u".."));
  EXPECT_TRUE(HasRow(browser, u"/"));
  browser.Activate(Row(browser, u"/"));
  EXPECT_EQ(u"/", browser.Current());
  // The file system root is a place too, so ".." leads from it to the places list as well.
  browser.Activate(Row(browser, u".."));
  EXPECT_EQ(u"", browser.Current());
  browser.Activate(Row(browser, Root()));
  browser.Activate(Row(browser, u"books"));
  ASSERT_EQ(FileBrowser::Outcome::Chosen, browser.Activate(Row(browser, u"a.TXT")));
  EXPECT_EQ(JoinPath(Books(), u"a.TXT"), browser.Chosen());
  // Choosing a file does not move the browser out of its folder.
  EXPECT_EQ(Books(), browser.Current());
}

// LeftRow names the row just climbed out of, so that it can be found again in the new list.
TEST_F(FileBrowserTest, UpNamesTheRowItLeft) {
  FileBrowser browser = Browser();
  browser.Start(Books());
  EXPECT_EQ(u"", browser.LeftRow());
  browser.Activate(Row(browser, u"many.zip"));
  browser.Activate(Row(browser, u"dir"));
  // Each step goes up once, from "dir" inside the archive to the places list. Location names only
  // the archive while inside it, so the first step shows many.zip although the browser was in its
  // subfolder before.
  const std::pair<std::u16string, std::u16string> steps[] = {
      {u"dir", Books() + u"/many.zip"},  // the archive's folder
      {u"many.zip", Books()},            // the archive itself
      {u"books", Root()},
      {Root(), u""},  // a place is named by its path
  };
  for (const auto& [left, location] : steps) {
    SCOPED_TRACE(ToUtf8(left));
    browser.Activate(Row(browser, u".."));
    EXPECT_EQ(left, browser.LeftRow());
    EXPECT_EQ(location, browser.Location());
    EXPECT_TRUE(HasRow(browser, left));
  }
  // Going down clears the name, so an old one cannot be mistaken for a row of the new folder.
  browser.Activate(Row(browser, Root()));
  EXPECT_EQ(u"", browser.LeftRow());
}

TEST_F(FileBrowserTest, BooksOnlyHidesWhatNoReaderOpens) {
  Write("books/notes.odt", 5);
  Write("books/tale.epub", 5);
  FileBrowser browser = Browser();
  browser.Start(Books());
  EXPECT_TRUE(HasRow(browser, u"abc"));
  // The filter applies at once to the rows on show. It keeps folders and ".." so that one can
  // still move about, and drops "abc" and the ".odt" file, which no reader opens.
  browser.SetBooksOnly(true);
  for (const char16_t* kept : {u"..", u"deep", u"a.TXT", u"tale.epub", u"many.zip"})
    EXPECT_TRUE(HasRow(browser, kept)) << ToUtf8(kept);
  EXPECT_FALSE(HasRow(browser, u"abc"));
  EXPECT_FALSE(HasRow(browser, u"notes.odt"));
  // Inside an archive a ".zip" is no archive to enter.
  browser.Activate(Row(browser, u"many.zip"));
  browser.Activate(Row(browser, u"dir"));
  EXPECT_TRUE(HasRow(browser, u"b.fb2"));
  EXPECT_FALSE(HasRow(browser, u"inner.zip"));
  // The filter stayed on while the browser entered the archive; turning it off brings back the
  // hidden row without leaving the folder.
  browser.SetBooksOnly(false);
  EXPECT_TRUE(HasRow(browser, u"inner.zip"));
}

TEST_F(FileBrowserTest, StartPathsThatAreNoFolderOrArchiveGiveThePlaces) {
  // A plain file, a missing path and an empty one fall back alike to the places list, which has
  // one row per place and no "..".
  for (const std::u16string& start :
       {JoinPath(Books(), u"a.TXT"), JoinPath(Books(), u"missing"), std::u16string()}) {
    FileBrowser browser = Browser();
    EXPECT_EQ(FileBrowser::Outcome::Stay, browser.Start(start));
    EXPECT_EQ(u"", browser.Current());
    EXPECT_EQ(places.size(), browser.Rows().size());
  }
}

TEST_F(FileBrowserTest, ArchivesAreFoldersAndAFileInThemIsChosenByItsPath) {
  FileBrowser browser = Browser();
  browser.Start(Books());
  ASSERT_EQ(FileBrowser::Outcome::Stay, browser.Activate(Row(browser, u"many.zip")));
  const std::u16string archive = JoinPath(Books(), u"many.zip");
  EXPECT_EQ(archive, browser.Location());
  EXPECT_EQ((BrowserRow{u"top.txt", u"10", kImageTextPage, kRowFile}), Row(browser, u"top.txt"));
  // A skipped entry is listed with its reason and never opens.
  const BrowserRow skipped = Row(browser, u"../up.txt");
  EXPECT_EQ((BrowserRow{u"../up.txt", u"Skipped: climbs", kImageOtherFile, kRowSkipped}), skipped);
  const std::vector<BrowserRow> before = browser.Rows();
  const std::u16string chosen = browser.Chosen();
  // Everything visible is compared with its earlier value: activating a skipped row must change
  // neither the rows, the location nor the chosen path.
  EXPECT_EQ(FileBrowser::Outcome::Stay, browser.Activate(skipped));
  EXPECT_EQ(before, browser.Rows());
  EXPECT_EQ(archive, browser.Location());
  EXPECT_EQ(chosen, browser.Chosen());
  browser.Activate(Row(browser, u"dir"));
  EXPECT_EQ(archive, browser.Location());
  // A ".zip" inside an archive is a file like any other.
  EXPECT_EQ(kImageOtherFile, Row(browser, u"inner.zip").image);
  ASSERT_EQ(FileBrowser::Outcome::Chosen, browser.Activate(Row(browser, u"b.fb2")));
  // The chosen path joins the archive's path, the folder inside it and the file name.
  EXPECT_EQ(archive + u"/dir/b.fb2", browser.Chosen());
  // Current stays at the folder from which the archive was entered, unlike Location, which names
  // the archive.
  EXPECT_EQ(Books(), browser.Current());
}

TEST_F(FileBrowserTest, UpFromAnArchiveRootLeavesIt) {
  FileBrowser browser = Browser();
  browser.Start(Books());
  browser.Activate(Row(browser, u"many.zip"));
  browser.Activate(Row(browser, u"dir"));
  // The first ".." climbs from "dir" to the archive's top; only the second one leaves the archive
  // for the folder that holds it.
  browser.Activate(Row(browser, u".."));
  EXPECT_TRUE(HasRow(browser, u"top.txt"));
  browser.Activate(Row(browser, u".."));
  EXPECT_EQ(Books(), browser.Location());
  EXPECT_TRUE(HasRow(browser, u"a.TXT"));
}

// An archive with just one file is not shown as a folder: its file is chosen at once, whether the
// browser starts on the archive or its row is activated.
TEST_F(FileBrowserTest, ASingleMemberArchiveIsChosenAtOnce) {
  const std::u16string archive = JoinPath(Books(), u"one.zip");
  FileBrowser atStart = Browser();
  ASSERT_EQ(FileBrowser::Outcome::Chosen, atStart.Start(archive));
  EXPECT_EQ(archive + u"/book.fb2", atStart.Chosen());
  // Here the start path was the archive itself, so Current names it.
  EXPECT_EQ(archive, atStart.Current());
  FileBrowser clicked = Browser();
  clicked.Start(Books());
  ASSERT_EQ(FileBrowser::Outcome::Chosen, clicked.Activate(Row(clicked, u"one.zip")));
  EXPECT_EQ(archive + u"/book.fb2", clicked.Chosen());
}

// A failed activation reports the reason and leaves the old rows in place.
TEST_F(FileBrowserTest, ArchivesThatDoNotOpenSayWhyAndStay) {
  FileBrowser browser = Browser();
  browser.Start(Books());
  const std::vector<BrowserRow> before = browser.Rows();
  EXPECT_EQ(FileBrowser::Outcome::Stay, browser.Activate(Row(browser, u"bad.zip")));
  EXPECT_EQ(before, browser.Rows());
  EXPECT_EQ(Books(), browser.Location());
  EXPECT_EQ((std::vector<std::u16string>{u"Invalid or unsupported ZIP file"}), errors.messages);
  FileBrowser atStart = Browser();
  // The file must exist, as a missing start path would lead to the places list instead. The opener
  // knows no such archive and answers CantOpen.
  Write("books/lost.zip", 1);
  EXPECT_EQ(FileBrowser::Outcome::Stay, atStart.Start(JoinPath(Books(), u"lost.zip")));
  EXPECT_EQ(u"Can't open zip file", errors.messages.back());
  // There are no earlier rows to keep when the browser starts on such an archive, so only the way
  // up is offered.
  EXPECT_EQ((std::vector<BrowserRow>{{u"..", u"", kImageFolder, kRowParent}}), atStart.Rows());
}

TEST(BrowserPlacesTest, HomeItsFoldersAndTheRoot) {
  testing::TempDir home;
  std::filesystem::create_directories(home.File("Papers"));
  std::filesystem::create_directories(home.File("Downloads"));
  std::filesystem::create_directories(home.File("config"));
  // Only the documents folder is configured here, under a name of its own; Downloads is not
  // mentioned and must be found by its usual name.
  std::ofstream(home.File("config/user-dirs.dirs")) << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  // The value is copied because setenv may invalidate what getenv returned. The old pointer serves
  // later only to tell an unset variable from an empty one.
  const std::string keptConfig = oldConfig ? oldConfig : "";
  setenv("HOME", home.Path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
  const std::vector<std::u16string> places = BrowserPlaces();
  // The environment is restored before the checks, since a failing ASSERT leaves the test at once
  // and would otherwise pass the changed values on to later tests.
  setenv("HOME", oldHome.c_str(), 1);
  if (oldConfig)
    setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
  // At least four, because volumes mounted on the machine may follow the root.
  ASSERT_GE(places.size(), 4u);
  const std::u16string root = FromUtf8(home.Path().string());
  EXPECT_EQ(root, places[0]);
  EXPECT_EQ(root + u"/Papers", places[1]);
  EXPECT_EQ(root + u"/Downloads", places[2]);
  EXPECT_EQ(u"/", places[3]);
}

// The argument puts a prefix before the system folders, so the test can lay out its own media and
// mnt trees.
TEST(BrowserPlacesTest, MountedVolumesOfTheUserAndUnderMnt) {
  testing::TempDir system;
  const passwd* entry = getpwuid(getuid());
  ASSERT_TRUE(entry);
  // The name is copied, as getpwuid returns static storage that a later call may overwrite.
  const std::string user = entry->pw_name;
  std::filesystem::create_directories(system.File("media/" + user + "/stick"));
  std::filesystem::create_directories(system.File("mnt/disk"));
  const char* oldUser = std::getenv("USER");
  const std::string keptUser = oldUser ? oldUser : "";
  // Without $USER the name comes from the password database.
  unsetenv("USER");
  const std::vector<std::u16string> places = BrowserPlaces(system.Path().string());
  // If the variable was not set before, it is unset now too and nothing needs restoring.
  if (oldUser) setenv("USER", keptUser.c_str(), 1);
  ASSERT_GE(places.size(), 2u);
  // Counted from the end, since the places before the volumes depend on the home folder of whoever
  // runs the test. The user's volumes come before those under mnt.
  EXPECT_EQ(FromUtf8(system.File("media/" + user + "/stick").string()), places[places.size() - 2]);
  EXPECT_EQ(FromUtf8(system.File("mnt/disk").string()), places.back());
}

}  // namespace
}  // namespace tovin
