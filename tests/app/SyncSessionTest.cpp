/*
 * Drives SyncSession against a remote folder, a secret store and a host that all live in memory. A
 * sync run starts from BookOpened, from SyncAll or from a Tick that finds a settled change; it
 * gets a password, has the factory build a folder with it and exchanges the book's record. The
 * answers come inside the call, so results can be checked on the next line. What the session does
 * is seen in the folder's requests, the passwords the factory was given and the calls the host
 * recorded.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/SyncSession.h"
#include "fakes/MemoryRemoteFolder.h"
#include "fakes/TempDir.h"
#include "records/BookState.h"
#include "settings/Parameters.h"

namespace tovin {
namespace {

// Keeps secrets in a map and calls done before returning. With available off, a write is dropped
// and reports false, and a read tells the caller that the store is not there.
class FakeSecrets : public SecretStore {
 public:
  void Read(const std::string& key, std::function<void(Answer)> done) override {
    ++reads;
    auto found = kept.find(key);
    done(Answer{found == kept.end() ? std::nullopt : std::optional(found->second), available});
  }
  void Write(const std::string& key, const std::string& secret,
             std::function<void(bool)> done) override {
    if (available) kept[key] = secret;
    done(available);
  }
  std::map<std::string, std::string> kept;
  bool available = true;
  int reads = 0;
};

// Stands in for the reader around the session: the test sets the open record, the reading position
// and the password to be typed, and the session's calls are counted or collected. An empty typed
// is a person who declines.
class FakeHost : public SyncHost {
 public:
  BookState* OpenRecord() override { return open.get(); }
  FilePos ReadingPosition() override { return reading; }
  void RecordTaken() override { ++taken; }
  void OfferPosition(const std::u16string& machine, const FilePos& pos) override {
    offers.emplace_back(machine, pos);
  }
  void ShowProblem(const std::u16string& message) override { problems.push_back(message); }
  std::optional<std::string> AskPassword(const std::u16string&, const std::u16string&) override {
    ++asked;
    return typed;
  }

  std::unique_ptr<BookState> open;
  FilePos reading;
  int taken = 0;
  std::vector<std::pair<std::u16string, FilePos>> offers;
  std::vector<std::u16string> problems;
  std::optional<std::string> typed = "secret";
  int asked = 0;
};

// A reader with sync turned on, its folder in memory; the password the folder takes is
// "secret", another is refused.
class SyncSessionTest : public ::testing::Test {
 protected:
  SyncSessionTest() {
    WriteParameter(parameter::kSyncEnabled, 1);
    WriteParameter(parameter::kSyncAddress, u"https://cloud.example.org/dav/Tovin");
    WriteParameter(parameter::kSyncUser, u"anna");
    WriteParameter(parameter::kSyncMachineName, u"desk");
    std::ofstream(books.File("a.fb2")) << "<FictionBook>a book</FictionBook>";
  }

  // The folder and the state are parameters so that two sessions can share one folder as two
  // machines do, each with its own state. The folder must outlive the session, which reaches it
  // through a reference.
  SyncSession MakeSession(testing::MemoryRemoteFolder& folder, const testing::TempDir& state) {
    return SyncSession(
        host, secrets,
        [&folder, this](const std::u16string&, const std::u16string&, const std::string& password) {
          passwords.push_back(password);
          // The folder is shared between attempts, so an earlier refusal is lifted before the new
          // password is judged; otherwise a right one would still get the 401.
          folder.fail.erase("LIST");
          if (password != "secret") folder.fail["LIST"] = 401;
          return std::make_unique<ForwardingFolder>(folder);
        },
        SyncStateFolder(state.Path()));
  }
  void OpenBook() {
    host.open = std::make_unique<BookState>(BookState::Load(path()));
    host.open->DiscardChanges();
  }
  std::u16string path() const {
    std::string text = books.File("a.fb2").string();
    return {text.begin(), text.end()};
  }

  // The session owns its folder; the test's stays for inspection.
  class ForwardingFolder : public RemoteFolder {
   public:
    explicit ForwardingFolder(RemoteFolder& to) : to_(to) {}
    void List(std::function<void(RemoteReply, std::vector<RemoteFile>)> done) override {
      to_.List(std::move(done));
    }
    void Get(const std::string& name, Done done) override { to_.Get(name, std::move(done)); }
    void Put(const std::string& name, std::string body, const std::string& ifMatch,
             Done done) override {
      to_.Put(name, std::move(body), ifMatch, std::move(done));
    }

   private:
    RemoteFolder& to_;
  };

  testing::ScopedSettings settings;
  testing::TempDir books;
  testing::TempDir state;
  FakeHost host;
  FakeSecrets secrets;
  std::vector<std::string> passwords;
};

TEST_F(SyncSessionTest, AnOpenedBookSyncsAndAFurtherPositionElsewhereIsOfferedOnce) {
  testing::MemoryRemoteFolder folder;
  testing::TempDir laptopState;
  {
    // The laptop read on and left a bookmark.
    WriteParameter(parameter::kSyncMachineName, u"laptop");
    // Both sessions use the same settings, so the two machine parameters are switched before each
    // one runs.
    WriteParameter(parameter::kSyncMachine, u"laptop");
    OpenBook();
    host.open->AddBookmark(u"the laptop's", FilePos{4, 0, 0});
    host.reading = FilePos{40, 0, 0};
    SyncSession laptop = MakeSession(folder, laptopState);
    laptop.BookOpened();
    ASSERT_FALSE(laptop.Running());
    WriteParameter(parameter::kSyncMachineName, u"desk");
    WriteParameter(parameter::kSyncMachine, u"desk");
  }
  EXPECT_EQ(secrets.kept.size(), 1u);  // asked once and kept
  EXPECT_EQ(host.asked, 1);

  // The desk has not read in the book yet.
  OpenBook();
  // At the start of the book, so the laptop's position at 40 lies further on and is worth
  // offering.
  host.reading = FilePos{};
  SyncSession desk = MakeSession(folder, state);
  desk.BookOpened();
  EXPECT_EQ(host.asked, 1);  // the stored password
  EXPECT_EQ(host.open->BookmarkCount(), 1);
  EXPECT_EQ(host.taken, 1);
  ASSERT_EQ(host.offers.size(), 1u);
  EXPECT_EQ(host.offers[0], (std::pair{std::u16string(u"laptop"), FilePos{40, 0, 0}}));
  desk.SyncAll();
  EXPECT_EQ(host.offers.size(), 1u);
}

TEST_F(SyncSessionTest, AChangeSyncsOnceItHasStoodStill) {
  testing::MemoryRemoteFolder folder;
  OpenBook();
  SyncSession session = MakeSession(folder, state);
  session.BookOpened();
  // Drops the requests of the opening, so that what is counted from here comes from Tick.
  folder.requests.clear();
  session.Tick();
  EXPECT_TRUE(folder.requests.empty());

  host.reading = FilePos{5, 0, 0};
  session.Tick();  // just changed
  EXPECT_TRUE(folder.requests.empty());
  host.reading = FilePos{6, 0, 0};
  session.Tick();  // still changing
  EXPECT_TRUE(folder.requests.empty());
  // The position is 6 for the second Tick running, which starts the run; the next Tick finds it
  // already synced and asks for nothing.
  session.Tick();  // stood still
  EXPECT_EQ(folder.requests.front(), "LIST");
  folder.requests.clear();
  session.Tick();
  EXPECT_TRUE(folder.requests.empty());

  // With sync off, neither a settled change nor an opened book reaches the folder.
  WriteParameter(parameter::kSyncEnabled, 0);
  host.reading = FilePos{9, 0, 0};
  session.Tick();
  session.Tick();
  session.BookOpened();
  EXPECT_TRUE(folder.requests.empty());
}

TEST_F(SyncSessionTest, ThePasswordComesFromTheSecretStoreOrThePersonAndIsNeverWrittenElsewhere) {
  struct Case {
    const char* what;
    bool storeAvailable;
    std::optional<std::string> stored;
    std::optional<std::string> typed;
    int asked;
    std::size_t kept;
    std::size_t runs;
  };
  const Case cases[] = {
      {"stored", true, "secret", std::nullopt, 0, 1, 1},
      {"asked and kept", true, std::nullopt, "secret", 1, 1, 1},
      {"no secret store: asked, for the session", false, std::nullopt, "secret", 1, 0, 1},
      {"declined", true, std::nullopt, std::nullopt, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::MemoryRemoteFolder folder;
    testing::TempDir caseState;
    secrets = FakeSecrets();
    secrets.available = c.storeAvailable;
    if (c.stored)
      secrets.kept[SyncSession::SecretKey(u"anna", u"https://cloud.example.org/dav/Tovin")] =
          *c.stored;
    host.asked = 0;
    host.typed = c.typed;
    passwords.clear();
    host.reading = FilePos{};
    OpenBook();
    SyncSession session = MakeSession(folder, caseState);
    session.BookOpened();
    host.reading = FilePos{3, 0, 0};  // reading on syncs by itself a while later
    // The first Tick sees the position change, the second sees it unchanged, which is when a run
    // is due.
    session.Tick();
    session.Tick();
    EXPECT_EQ(host.asked, c.asked);
    EXPECT_EQ(secrets.kept.size(), c.kept);
    // The factory is called once for the opening and once for the Ticks, so a runs of 1 gives 2
    // passwords. When the person declines, runs is 0: the Ticks neither build a folder nor ask
    // again.
    EXPECT_EQ(passwords.size(), c.runs * 2);
  }
}

TEST_F(SyncSessionTest, ARefusedPasswordIsAskedForAgainAndAProblemIsShownOnce) {
  testing::MemoryRemoteFolder folder;
  secrets.kept[SyncSession::SecretKey(u"anna", u"https://cloud.example.org/dav/Tovin")] = "old";
  OpenBook();
  SyncSession session = MakeSession(folder, state);
  host.typed = "also wrong";
  session.BookOpened();
  session.SyncAll();
  session.SyncAll();
  // One attempt for each of the three calls: the stored password first, then what was typed after
  // its refusal.
  EXPECT_EQ(passwords, (std::vector<std::string>{"old", "also wrong", "also wrong"}));
  ASSERT_EQ(host.problems.size(), 1u);
  EXPECT_EQ(host.problems[0], u"The sync server refused the user name or password.");

  host.typed = "secret";
  host.asked = 0;
  SyncSession again = MakeSession(folder, state);
  again.BookOpened();
  // That "old" is still there also shows that the refused typed password did not replace it in the
  // store.
  EXPECT_EQ(passwords.back(), "old");  // a new session tries the store first
}

}  // namespace
}  // namespace tovin
