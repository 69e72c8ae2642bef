/*
 * Keeps one book in step across machines by comparing its record with the merged journals. Take
 * gathers journals, the own one into own_ and the rest into others_. Reconcile then journals what
 * differs between the record and the merge as last reconciled, and answers the new merge. The
 * counts in reconciled_ tie these together, so they must follow every append Reconcile makes. Save
 * and Restore carry the whole state through one text.
 */
#include "records/SyncBook.h"

#include <charconv>
#include <vector>

#include "platform/Utf.h"
#include "records/BookRecord.h"

namespace tovin {

namespace {

constexpr std::string_view kStateHeader = "tovin-sync-state 1\n";

// Rebuilds a journal as it stood when it had count entries; a count beyond its end gives all of
// them.
SyncJournal FirstEntries(const SyncJournal& journal, std::size_t count) {
  SyncJournal part(journal.Machine(), journal.Name());
  for (std::size_t k = 0; k < count && k < journal.Entries().size(); ++k)
    part.Append(journal.Entries()[k]);
  return part;
}

// Reads "count length\n" and the journal of that many bytes after it.
bool ReadPart(std::string_view& text, std::size_t& count, std::string_view& journal) {
  // The byte length is needed because a journal holds newlines and lines that start with digits.
  // For "2 57\n" count is 2, length 57 and start 5, so 62 bytes leave the text.
  std::size_t length = 0;
  const char* end = text.data() + text.size();
  auto first = std::from_chars(text.data(), end, count);
  if (first.ec != std::errc() || first.ptr == end || *first.ptr != ' ') return false;
  auto second = std::from_chars(first.ptr + 1, end, length);
  if (second.ec != std::errc() || second.ptr == end || *second.ptr != '\n') return false;
  std::size_t start = static_cast<std::size_t>(second.ptr + 1 - text.data());
  // Compares with what remains, since start + length could wrap for a huge length.
  if (length > text.size() - start) return false;
  journal = text.substr(start, length);
  text.remove_prefix(start + length);
  return true;
}

}  // namespace

SyncBook::SyncBook(std::u16string machine, std::u16string name)
    : own_(std::move(machine), std::move(name)) {}

bool SyncBook::Take(std::string_view text) {
  std::optional<SyncJournal> journal = SyncJournal::Parse(text);
  if (!journal) return false;
  if (journal->Machine() == own_.Machine()) {
    std::size_t before = own_.Entries().size();
    own_.Absorb(*journal);
    // What the other writer under this id added must reach the server with ours.
    if (own_.Entries().size() != before) unsent_ = true;
    return true;
  }
  // A machine seen before only gains entries at its journal's end, so its count in reconciled_
  // still names the same ones.
  auto [seen, added] = others_.try_emplace(journal->Machine(), *journal);
  if (!added) seen->second.Absorb(*journal);
  return true;
}

SyncedBook SyncBook::Merge(bool asReconciled) const {
  std::vector<SyncJournal> journals;
  auto add = [&](const SyncJournal& journal) {
    if (!asReconciled) {
      journals.push_back(journal);
      return;
    }
    auto count = reconciled_.find(journal.Machine());
    // A journal without a count arrived after the last reconcile and stays out of the base;
    // otherwise its marks, absent from the record, would look removed here.
    if (count != reconciled_.end()) journals.push_back(FirstEntries(journal, count->second));
  };
  add(own_);
  for (const auto& [machine, journal] : others_) add(journal);
  return MergeJournals(journals);
}

BookSnapshot SyncBook::Reconcile(const BookSnapshot& record) {
  // If the base holds mark A, the journals now A and B, and the record A and C, only an Add for C
  // results: B is new from elsewhere, not removed here.
  SyncedBook fresh = Merge(false);
  std::vector<SyncEntry> changes =
      LocalChanges(Merge(true), recordPosition_, record, fresh, own_.Machine());
  // Stores the position the record came with, not the merged one answered, so a caller that keeps
  // its own position causes no Position entry next time.
  recordPosition_ = record.position;
  if (!changes.empty()) unsent_ = true;
  for (SyncEntry& entry : changes) own_.Append(std::move(entry));
  // Counted after the appends; otherwise the next base would miss a removal just journaled and
  // journal it again.
  reconciled_[own_.Machine()] = own_.Entries().size();
  for (const auto& [machine, journal] : others_) reconciled_[machine] = journal.Entries().size();
  return SnapshotOf(Merge(false), record);
}

// Sees only journaled positions, so a move in the record counts once Reconcile has taken it in.
std::optional<SyncLatest<FilePos>> SyncBook::LatestElsewhere() const {
  SyncedBook merged = Merge(false);
  if (!merged.position || merged.position->stamp.machine == own_.Machine()) return std::nullopt;
  return merged.position;
}

std::size_t SyncBook::EntryCount() const {
  std::size_t count = own_.Entries().size();
  for (const auto& [machine, journal] : others_) count += journal.Entries().size();
  return count;
}

std::u16string SyncBook::MachineName(std::u16string_view machine) const {
  if (machine == own_.Machine()) return own_.Name();
  auto seen = others_.find(std::u16string(machine));
  return seen == others_.end() || seen->second.Name().empty() ? std::u16string(machine)
                                                              : seen->second.Name();
}

std::string SyncBook::Save() const {
  std::string text(kStateHeader);
  auto part = [&](const SyncJournal& journal) {
    auto count = reconciled_.find(journal.Machine());
    std::string body = journal.Format();
    text += std::to_string(count == reconciled_.end() ? 0 : count->second) + ' ' +
            std::to_string(body.size()) + '\n' + body;
  };
  part(own_);
  for (const auto& [machine, journal] : others_) part(journal);
  if (recordPosition_) text += "position " + ToUtf8(FormatPosition(*recordPosition_)) + '\n';
  text += unsent_ ? "unsent\n" : "sent\n";
  return text;
}

bool SyncBook::Restore(std::string_view text) {
  if (!text.starts_with(kStateHeader)) return false;
  text.remove_prefix(kStateHeader.size());
  // Filled apart from this object, so a text that fails halfway leaves the current state
  // untouched.
  SyncBook restored(own_.Machine(), own_.Name());
  std::size_t count = 0;
  std::string_view journal;
  while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
    if (!ReadPart(text, count, journal) || !restored.Take(journal)) return false;
    // Take has just parsed the same text, so this cannot fail; it is parsed again for the machine
    // id.
    std::optional<SyncJournal> parsed = SyncJournal::Parse(journal);
    restored.reconciled_[parsed->Machine()] = count;
  }
  constexpr std::string_view kPosition = "position ";
  if (text.starts_with(kPosition)) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    restored.recordPosition_ =
        ParsePosition(FromUtf8(text.substr(kPosition.size(), end - kPosition.size())));
    if (!restored.recordPosition_) return false;
    text.remove_prefix(end + 1);
  }
  // The rest must match exactly, so a cut-off text or one with more after the flag is refused.
  if (text != "sent\n" && text != "unsent\n") return false;
  // Set after the loop because Take marks the own journal unsent when it adds entries to it.
  restored.unsent_ = text != "sent\n";
  *this = std::move(restored);
  return true;
}

}  // namespace tovin
