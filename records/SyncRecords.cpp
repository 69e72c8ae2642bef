/*
 * Turns a BookState into the snapshot that syncs and applies a merged snapshot back to it, both
 * for the stored records and for callers that hold a state of their own. It also settles this
 * machine's id and name from the parameters, and keeps each book's SyncBook text and the server
 * tags as files in one folder. The two directions must agree on the kind and number of fields of a
 * mark, because a mark that does not match on the way back is dropped without a message.
 */
#include "records/SyncRecords.h"

#include <unistd.h>

#include <cstdio>
#include <random>

#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "platform/WholeFile.h"
#include "records/BookRecord.h"
#include "records/BookState.h"
#include "settings/Parameters.h"

namespace tovin {

namespace {

constexpr std::u16string_view kBookmark = u"bookmark";
constexpr std::u16string_view kHighlight = u"highlight";
constexpr std::string_view kTagsFile = "tags";

// A file that could not be read and an empty one both give an empty string, which Load and Tags
// take as nothing kept.
std::string Text(const std::optional<std::vector<std::uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

bool WriteText(const std::filesystem::path& file, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  return WriteWholeFile(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace

SyncIdentity MachineIdentity() {
  SyncIdentity identity{GetParameter(parameter::kSyncMachine),
                        GetParameter(parameter::kSyncMachineName)};
  if (!SyncJournal::ValidMachineId(identity.machine)) {
    // Four 32-bit draws of eight hex digits each make 32 characters, and the 33rd byte holds the
    // terminator. The id is stored at once because the journal's file name contains it: a new id
    // at each run would start a new journal each time.
    std::random_device random;
    char id[33];
    std::snprintf(id, sizeof id, "%08x%08x%08x%08x", random(), random(), random(), random());
    identity.machine = std::u16string(id, id + 32);
    WriteParameter(parameter::kSyncMachine, identity.machine);
  }
  if (identity.name.empty()) {
    // One byte less than the buffer is offered, so the last zero stays and a host name that was
    // cut short is still terminated. The name found here is not stored, so it follows the host
    // name until the parameter is set.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) identity.name = FromUtf8(host);
    if (identity.name.empty()) identity.name = identity.machine;
  }
  return identity;
}

BookSnapshot SnapshotOfState(const BookState& state) {
  BookSnapshot snapshot{state.Position(), state.Format(), state.Encoding(), {}};
  for (const ContentsEntry& entry : state.Entries()) {
    if (entry.IsBookmark())
      snapshot.marks.push_back(
          {std::u16string(kBookmark), {FormatPosition(entry.pos), entry.text}});
  }
  // A highlight goes as its stored form: its identity, colour and note in one field.
  for (const Highlight& h : state.Highlights().Items())
    snapshot.marks.push_back({std::u16string(kHighlight), {h.Format()}});
  return snapshot;
}

void TakeMergeIntoState(BookState& state, const BookSnapshot& merged) {
  std::vector<std::pair<FilePos, std::u16string>> bookmarks;
  std::vector<Highlight> highlights;
  for (const LocalMark& mark : merged.marks) {
    // A highlight with any other number of fields falls through to the bookmark test, which its
    // kind fails, so it is skipped too.
    if (mark.kind == kHighlight && mark.fields.size() == 1) {
      if (std::optional<Highlight> h = Highlight::Parse(mark.fields[0]))
        highlights.push_back(std::move(*h));
      continue;
    }
    if (mark.kind != kBookmark || mark.fields.size() != 2) continue;
    if (std::optional<FilePos> pos = ParsePosition(mark.fields[0]))
      bookmarks.emplace_back(*pos, mark.fields[1]);
  }
  // Both lists are replaced whole, so a merge without marks clears those the state held.
  state.ReplaceBookmarks(std::move(bookmarks));
  state.ReplaceHighlights(std::move(highlights));
  state.SetFormat(merged.format);
  state.SetEncoding(merged.encoding);
}

std::optional<BookSnapshot> StoredSyncRecords::Read(const std::u16string& path) {
  return SnapshotOfState(BookState::Load(path));
}

void StoredSyncRecords::Write(const std::u16string& path, const BookSnapshot& merged) {
  BookState state = BookState::Load(path);
  // Save is given the position the record was loaded with, not the merged one.
  FilePos position = state.Position();
  state.DiscardChanges();
  TakeMergeIntoState(state, merged);
  if (state.Changed()) state.Save(position);
}

SyncStateFolder::SyncStateFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path SyncStateFolder::DefaultLocation() {
  return SettingsStore::DefaultLocation().parent_path() / "sync";
}

SyncBook SyncStateFolder::Load(const std::string& digest, const std::u16string& machine,
                               const std::u16string& name) const {
  SyncBook book(machine, name);
  std::string text = Text(ReadWholeFile(folder_ / (digest + ".sync")));
  if (!text.empty() && !book.Restore(text)) book = SyncBook(machine, name);
  return book;
}

bool SyncStateFolder::Save(const std::string& digest, const SyncBook& book) const {
  return WriteText(folder_ / (digest + ".sync"), book.Save());
}

std::map<std::string, std::string> SyncStateFolder::Tags() const {
  std::map<std::string, std::string> tags;
  std::string text = Text(ReadWholeFile(folder_ / kTagsFile));
  std::size_t at = 0;
  // A line "a.journal", tab, "x1" gives the name "a.journal" and the tag "x1". A line without a
  // tab is skipped, a last line without a line end is still read, and of two lines with one name
  // the first counts.
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    if (std::size_t tab = line.find('\t'); tab != std::string_view::npos)
      tags.emplace(line.substr(0, tab), line.substr(tab + 1));
    at = end + 1;
  }
  return tags;
}

bool SyncStateFolder::SaveTags(const std::map<std::string, std::string>& tags) const {
  std::string text;
  for (const auto& [name, tag] : tags) {
    // Names and tags come from the server: one with a line end or tab in it is not kept.
    if ((name + tag).find_first_of("\t\r\n") == std::string::npos) text += name + '\t' + tag + '\n';
  }
  return WriteText(folder_ / kTagsFile, text);
}

}  // namespace tovin
