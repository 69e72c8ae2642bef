/*
 * Syncs the recent books once with a WebDAV folder, or with --status prints the sync settings and
 * how many books have changes not yet sent. A sync checks the switch and the address, gets the
 * password, then pairs the books' paths with their digests and hands them to a SyncRun. The secret
 * store and the run both answer through callbacks, so the command turns the Qt event loop until
 * the answer is there. Results go to standard output, notes and errors to standard error.
 */
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QUrl>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>

#include "app/SyncSession.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "platform/qt/KeychainSecretStore.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/WebDavFolder.h"
#include "records/BookDigest.h"
#include "records/BookRecord.h"
#include "records/BookStore.h"
#include "records/SyncRun.h"
#include "settings/Parameters.h"
#include "tools/ToolApplication.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

namespace {

struct SyncOptions {
  bool now = false;
  bool status = false;
};

SyncOptions ParseOptions(const Arguments& args) {
  SyncOptions options;
  for (const std::string& arg : args) {
    if (arg == "--now") {
      options.now = true;
    } else if (arg == "--status") {
      options.status = true;
    } else {
      throw UsageError("sync takes --now or --status, not '" + arg + "'");
    }
  }
  // Tested after the loop, so the two options are refused together in either order, while
  // repeating one of them does no harm.
  if (options.status && options.now) throw UsageError("sync --status takes nothing else");
  return options;
}

// One line of standard input; on a terminal, asked for and not echoed.
std::string ReadPassword(const std::string& prompt) {
  // Piped input skips the prompt and the terminal settings, which apply only to a terminal.
  bool terminal = isatty(STDIN_FILENO);
  termios saved{};
  if (terminal) {
    std::fprintf(stderr, "%s", prompt.c_str());
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    // Only the echo bit is cleared, in a copy; the settings in saved are put back once the line is
    // read.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string password;
  // The line break is dropped, and input that has already ended gives an empty password.
  std::getline(std::cin, password);
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // The Enter key was not echoed either, so the cursor is still on the prompt's line.
    std::fprintf(stderr, "\n");
  }
  return password;
}

int PrintStatus() {
  SyncIdentity identity{GetParameter(parameter::kSyncMachine),
                        GetParameter(parameter::kSyncMachineName)};
  std::printf("sync: %s\naddress: %s\nuser: %s\nmachine: %s |%s|\n",
              GetParameter(parameter::kSyncEnabled) ? "on" : "off",
              ToUtf8(GetParameter(parameter::kSyncAddress)).c_str(),
              ToUtf8(GetParameter(parameter::kSyncUser)).c_str(),
              identity.machine.empty() ? "(none yet)" : ToUtf8(identity.machine).c_str(),
              ToUtf8(identity.name).c_str());
  int books = 0;
  int unsent = 0;
  // With an error code given, a folder that does not exist yields an empty range instead of an
  // exception, and both counts stay 0.
  std::error_code error;
  std::filesystem::path folder = SyncStateFolder::DefaultLocation();
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".sync") continue;
    ++books;
    // The file name without its extension is the key to load by: "abc.sync" is loaded as "abc".
    SyncBook book = SyncStateFolder(folder).Load(entry.path().stem().string(), u"-", u"-");
    if (book.Unsent()) ++unsent;
  }
  std::printf("books: %d, %d with changes not yet sent\n", books, unsent);
  return 0;
}

}  // namespace

int RunSync(const Arguments& args) {
  SyncOptions options = ParseOptions(args);
  if (options.status) return PrintStatus();
  // A sync writes the records it brings up to date and, the first time, this machine's id.
  SettingsStore::ConfigureDefault(SettingsStore::Access::ReadWrite, 10000);
  // The --now option overrides only the switch; the address checks below still apply.
  if (!options.now && !GetParameter(parameter::kSyncEnabled)) {
    std::fprintf(stderr, "tovin: sync is off; 'tovin sync --now' syncs once all the same\n");
    return 1;
  }
  QUrl address(ToQString(GetParameter(parameter::kSyncAddress)));
  if (GetParameter(parameter::kSyncAddress).empty()) {
    std::fprintf(stderr,
                 "tovin: no sync folder is set (Parameters\\SyncAddress, in the reader's "
                 "options under Sync)\n");
    return 1;
  }
  // This comes before the password is fetched, so none is asked for when the address is refused.
  if (std::optional<QString> refused = WebDavFolder::RefusedAddress(address)) {
    std::fprintf(stderr, "tovin: %s\n", refused->toUtf8().constData());
    return 1;
  }
  std::u16string user = GetParameter(parameter::kSyncUser);
  // Both event loops below need the application object, so it is held until the function returns.
  auto application = MakeToolApplication();
  // At a terminal the password the reader keeps in the secret store is used; scripts give it on
  // standard input.
  std::optional<std::string> password;
  if (isatty(STDIN_FILENO)) {
    KeychainSecretStore secrets;
    bool answered = false;
    // The callback writes to locals of this block, so the loop after it must not be left before
    // the answer has arrived.
    secrets.Read(SyncSession::SecretKey(user, GetParameter(parameter::kSyncAddress)),
                 [&](SecretStore::Answer answer) {
                   password = answer.secret;
                   answered = true;
                 });
    while (!answered) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // Still unset when input is piped or the secret store's answer held no secret; then a line is
  // read instead.
  if (!password)
    password = ReadPassword("Password of " + ToUtf8(user) + " at " +
                            address.toString().toStdString() + ": ");

  SyncIdentity identity = MachineIdentity();
  std::vector<SyncTarget> targets;
  for (const std::u16string& path : RecentBooks(std::numeric_limits<int>::max()).paths) {
    // A book for which no digest can be had is left out of the sync without a message.
    if (std::optional<std::string> digest = BookDigest(ToUtf8Bytes(path)))
      targets.push_back({path, *digest});
  }
  WebDavFolder folder(address, ToQString(user), QString::fromStdString(*password));
  StoredSyncRecords records;
  SyncRun run(folder, records, SyncStateFolder(SyncStateFolder::DefaultLocation()),
              identity.machine, identity.name);
  std::optional<SyncOutcome> outcome;
  // The outcome doubles as the sign that the run is over: it stays empty until the callback sets
  // it. WaitForMoreEvents lets the loop sleep between events rather than spin.
  run.Start(std::move(targets), [&](const SyncOutcome& result) { outcome = result; });
  while (!outcome) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

  for (const SyncOutcome::Book& book : outcome->books) {
    std::printf("%zu came %zu went |%s|\n", book.came, book.went,
                ToUtf8(Displayable(book.path)).c_str());
    if (book.elsewhere) {
      std::printf("  read further on |%s|: %s\n", ToUtf8(book.elsewhereName).c_str(),
                  ToUtf8(FormatPosition(*book.elsewhere)).c_str());
    }
  }
  for (const std::u16string& note : outcome->notes)
    std::fprintf(stderr, "tovin: %s\n", ToUtf8(note).c_str());
  // Tested last, so whatever the run did for single books is printed even if it ended in an error.
  // Notes alone leave the status at 0.
  if (!outcome->error.empty()) {
    std::fprintf(stderr, "tovin: %s\n", ToUtf8(outcome->error).c_str());
    return 1;
  }
  return 0;
}

}  // namespace tovin::tool
