/*
 * Runs the tool's sync command as a separate process for two settings folders and checks what
 * travels between them through one WebDAV server. SetUp gives the desk a position and a bookmark
 * for its copy of the book, and the laptop the book alone. The tests then change either side
 * through the tool, sync in a chosen order and read the records back the same way. The order
 * matters, since a profile can receive only what the other has already sent.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/LocalWebDavServer.h"
#include "fakes/TempDir.h"
#include "tools/ToolRunner.h"

namespace tovin {
namespace {

using testing::RunTool;

// Two reader profiles (settings folders, machine ids) that hold the same book under two names
// and sync through one local WebDAV folder.
class SyncToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.Start()) GTEST_SKIP() << server.Problem();
    // Both copies have the same bytes but different names, so records can cross only if sync
    // matches the book by something other than its file name.
    std::filesystem::copy_file(TOVIN_SAMPLES "/clock-that-would-not-stop.fb2", books.File("a.fb2"));
    std::filesystem::copy_file(TOVIN_SAMPLES "/clock-that-would-not-stop.fb2", books.File("b.fb2"));
    for (auto [profile, name] : {std::pair{&desk, "desk"}, std::pair{&laptop, "laptop"}}) {
      Set(*profile, "Parameters", "SyncAddress", server.Address("Tovin"));
      Set(*profile, "Parameters", "SyncUser", "reader");
      Set(*profile, "Parameters", "SyncMachineName", name);
    }
    Set(desk, "Bookmarks", "a.fb2", "-1,-1,1,1," + books.File("a.fb2").string());
    Set(desk, "Bookmarks\\a.fb2", "", "12,5,0");
    Set(desk, "Bookmarks\\a.fb2", "0", "3,0,0,the desk's");
    // The laptop gets no position and no bookmark, so one that shows up there later must have come
    // through sync.
    Set(laptop, "Bookmarks", "b.fb2", "-1,-1,1,1," + books.File("b.fb2").string());
  }

  void Set(const testing::TempDir& profile, const std::string& key, const std::string& name,
           const std::string& value) {
    ASSERT_EQ(RunTool({"settings", "--set", key, name, "SZ", value}, profile.Path()).status, 0);
  }
  testing::ToolResult Sync(const testing::TempDir& profile,
                           const std::string& password = "secret") {
    return RunTool({"sync", "--now"}, profile.Path(), password + "\n");
  }
  std::string Bookmarks(const testing::TempDir& profile) {
    return RunTool({"bookmarks"}, profile.Path()).out;
  }

  testing::LocalWebDavServer server;
  testing::TempDir books;
  testing::TempDir desk;
  testing::TempDir laptop;
};

TEST_F(SyncToolTest, TwoProfilesExchangeBookmarksAndOfferTheFurtherPosition) {
  testing::ToolResult first = Sync(desk);
  ASSERT_EQ(first.status, 0) << first.err;
  // Nothing is on the server before this first sync, so none came; the desk's position and
  // bookmark are the two that went.
  EXPECT_NE(first.out.find("0 came 2 went |" + books.File("a.fb2").string() + "|"),
            std::string::npos)
      << first.out;
  testing::ToolResult second = Sync(laptop);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("read further on |desk|: 12,5,0"), std::string::npos) << second.out;
  EXPECT_NE(Bookmarks(laptop).find("bookmark 3,0,0\tthe desk's"), std::string::npos);

  // Both add one at once; the laptop also removes the desk's.
  Set(desk, "Bookmarks\\a.fb2", "1", "20,0,0,desk again");
  // Deleting the whole key drops the bookmark that came from the desk. The laptop's own then takes
  // the name 0, which on the desk still belongs to the removed one, so the merge must not confuse
  // the two.
  ASSERT_EQ(RunTool({"settings", "--delete", "Bookmarks\\b.fb2"}, laptop.Path()).status, 0);
  Set(laptop, "Bookmarks\\b.fb2", "", "0,0,0");
  Set(laptop, "Bookmarks\\b.fb2", "0", "30,0,0,the laptop's");
  // Three syncs are needed: the desk sends its new bookmark, the laptop takes it and sends its own
  // with the removal, and the desk comes back for those.
  ASSERT_EQ(Sync(desk).status, 0);
  ASSERT_EQ(Sync(laptop).status, 0);
  ASSERT_EQ(Sync(desk).status, 0);
  for (const testing::TempDir* profile : {&desk, &laptop}) {
    std::string bookmarks = Bookmarks(*profile);
    EXPECT_EQ(bookmarks.find("the desk's"), std::string::npos) << bookmarks;
    EXPECT_NE(bookmarks.find("desk again"), std::string::npos) << bookmarks;
    EXPECT_NE(bookmarks.find("the laptop's"), std::string::npos) << bookmarks;
  }
}

TEST_F(SyncToolTest, HighlightsAddedAtOnceOnBothProfilesReachBothAndARemovalStays) {
  auto highlights = [this](const testing::TempDir& profile, const std::string& book) {
    return RunTool({"highlights", books.File(book).string()}, profile.Path()).out;
  };
  // The end is fixed at 3,20,0, so the two highlights overlap and differ in their start, 3,0,0
  // against 3,5,0. The delete further down picks the desk's by that start.
  auto add = [this](const testing::TempDir& profile, const std::string& book,
                    const std::string& start, const std::string& note) {
    ASSERT_EQ(
        RunTool({"highlights", books.File(book).string(), "--add", start, "3,20,0", "--note", note},
                profile.Path())
            .status,
        0);
  };
  ASSERT_EQ(Sync(desk).status, 0);
  ASSERT_EQ(Sync(laptop).status, 0);
  add(desk, "a.fb2", "3,0,0", "the desk's note");
  add(laptop, "b.fb2", "3,5,0", "the laptop's note");
  ASSERT_EQ(Sync(desk).status, 0);
  ASSERT_EQ(Sync(laptop).status, 0);
  ASSERT_EQ(Sync(desk).status, 0);
  for (auto [profile, book] : {std::pair{&desk, "a.fb2"}, std::pair{&laptop, "b.fb2"}}) {
    std::string listed = highlights(*profile, book);
    EXPECT_NE(listed.find("|the desk's note|"), std::string::npos) << listed;
    EXPECT_NE(listed.find("|the laptop's note|"), std::string::npos) << listed;
  }

  // The laptop removes the desk's; the desk, syncing after, does not bring it back.
  ASSERT_EQ(
      RunTool({"highlights", books.File("b.fb2").string(), "--delete", "3,0,0"}, laptop.Path())
          .status,
      0);
  ASSERT_EQ(Sync(laptop).status, 0);
  // The desk still holds the removed highlight when it syncs here; the laptop's last sync would
  // show it again if the desk had sent it back.
  ASSERT_EQ(Sync(desk).status, 0);
  ASSERT_EQ(Sync(laptop).status, 0);
  for (auto [profile, book] : {std::pair{&desk, "a.fb2"}, std::pair{&laptop, "b.fb2"}}) {
    std::string listed = highlights(*profile, book);
    EXPECT_EQ(listed.find("|the desk's note|"), std::string::npos) << listed;
    EXPECT_NE(listed.find("|the laptop's note|"), std::string::npos) << listed;
  }
}

TEST_F(SyncToolTest, AServerThatIsDownOrRefusesLeavesTheRecordsAsTheyWere) {
  // The desk syncs first so that the server holds something the laptop lacks; otherwise unchanged
  // records would prove nothing.
  ASSERT_EQ(Sync(desk).status, 0);
  std::string before = Bookmarks(laptop);
  testing::ToolResult refused = Sync(laptop, "wrong");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("refused the user name or password"), std::string::npos);

  server.Stop();
  testing::ToolResult down = Sync(laptop);
  EXPECT_EQ(down.status, 1);
  EXPECT_NE(down.err.find("cannot be reached"), std::string::npos) << down.err;
  EXPECT_EQ(Bookmarks(laptop), before);

  // The restarted server must answer at the address stored in SetUp and still hold what the desk
  // sent, or this sync would bring nothing.
  ASSERT_TRUE(server.Start());
  ASSERT_EQ(Sync(laptop).status, 0);
  EXPECT_NE(Bookmarks(laptop).find("the desk's"), std::string::npos);

  // SetUp stores an address and names but does not turn sync on: a bare sync ends with 1, although
  // --now works. An unknown option ends with 2.
  EXPECT_EQ(RunTool({"sync"}, laptop.Path()).status, 1);  // sync is off
  testing::ToolResult status = RunTool({"sync", "--status"}, laptop.Path());
  EXPECT_NE(status.out.find("sync: off\n"), std::string::npos);
  EXPECT_NE(status.out.find("|laptop|"), std::string::npos);
  EXPECT_EQ(RunTool({"sync", "--bogus"}, laptop.Path()).status, 2);
}

}  // namespace
}  // namespace tovin
