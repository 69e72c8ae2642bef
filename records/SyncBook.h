#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "records/SyncJournal.h"
#include "records/SyncMerge.h"

namespace tovin {

// One book's sync on this machine: its own journal, every other machine's journal as far as it
// has been seen (a copy read later only ever adds to what was seen, so a stale copy on the server
// cannot take back a change already merged), and the merge its record was last brought to.
class SyncBook {
 public:
  SyncBook(std::u16string machine, std::u16string name);

  // A journal as read from the server, this machine's own included (another machine under the
  // same id may have written it). False when the text is not a journal.
  bool Take(std::string_view text);

  // Appends what the record changed since the last reconcile to this machine's journal and
  // answers the record every journal now gives. The position of the answer is the latest of
  // every machine's; LatestElsewhere tells whether it came from another one, and a caller that
  // leaves the record's own position in place (to offer the other instead) loses nothing.
  BookSnapshot Reconcile(const BookSnapshot& record);

  // The latest position when another machine set it after this one last moved, for the offer
  // to go on where that machine stopped.
  std::optional<SyncLatest<FilePos>> LatestElsewhere() const;
  // The display name of a machine whose journal was seen (its id when none was).
  std::u16string MachineName(std::u16string_view machine) const;

  const SyncJournal& Own() const { return own_; }
  // The entries of every journal seen, the own one included.
  std::size_t EntryCount() const;
  // Whether the own journal has entries the server may not have yet.
  bool Unsent() const { return unsent_; }
  void MarkSent() { unsent_ = false; }

  // The state kept between sessions: the own journal, the others seen, as one text of
  // journals; Restore takes it back (false when it does not read).
  std::string Save() const;
  bool Restore(std::string_view text);

 private:
  // The merge of every journal, or of each one's first entries as of the last reconcile.
  SyncedBook Merge(bool asReconciled) const;

  SyncJournal own_;
  std::map<std::u16string, SyncJournal> others_;
  // How many entries of each journal (by machine, the own one included) the last reconcile
  // took in; journals only grow at their end, so these name what the record was brought to.
  std::map<std::u16string, std::size_t> reconciled_;
  std::optional<FilePos> recordPosition_;  // the record's own position at the last reconcile
  bool unsent_ = false;
};

}  // namespace tovin
