#include "records/SyncMerge.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "records/BookRecord.h"

namespace tovin {

namespace {

// When an entry was made, pointing into its journal: merging copies nothing but what it answers.
struct EntryStamp {
  std::uint64_t clock = 0;
  const std::u16string* machine = nullptr;

  bool Before(const EntryStamp& other) const {
    return clock != other.clock ? clock < other.clock : *machine < *other.machine;
  }
  SyncStamp Stamp() const { return {clock, *machine}; }
};

struct MarkHistory {
  const SyncEntry* added = nullptr;
  EntryStamp addedAt;
  const SyncEntry* edited = nullptr;
  EntryStamp editedAt;
  bool removed = false;
};

template <typename T>
void KeepLatest(std::optional<SyncLatest<T>>& latest, T value, const SyncStamp& stamp) {
  if (!latest || latest->stamp < stamp) latest = SyncLatest<T>{std::move(value), stamp};
}

// Journal entries of these kinds were checked to hold a 32-bit number when they were read.
std::int32_t Number(const std::u16string& text) {
  return static_cast<std::int32_t>(std::stol(std::string(text.begin(), text.end())));
}

std::u16string Decimal(std::int64_t value) {
  std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

// One key for a mark's kind and fields, to match the record's marks with the journals'.
std::u16string MarkKey(std::u16string_view kind, const std::vector<std::u16string>& fields) {
  std::u16string key = EscapeField(kind);
  for (const std::u16string& field : fields) key += u'\t' + EscapeField(field);
  return key;
}

// Ids of marks by their key, several where the same mark was made more than once.
using MarksByKey = std::unordered_map<std::u16string, std::vector<std::u16string>>;

MarksByKey IndexMarks(const SyncedBook& book) {
  MarksByKey index;
  for (const SyncMark& mark : book.marks) index[MarkKey(mark.kind, mark.fields)].push_back(mark.id);
  return index;
}

// Takes one id of the key out of the index; false when none is left.
bool TakeMark(MarksByKey& index, const std::u16string& key) {
  auto found = index.find(key);
  if (found == index.end() || found->second.empty()) return false;
  found->second.pop_back();
  return true;
}

// A new mark's id: the machine, the clock of its addition and a digest of the mark, so two
// machines that share an id by mistake still give two different marks two ids.
std::u16string MarkId(std::u16string_view machine, std::uint64_t clock, std::u16string_view key) {
  std::uint32_t digest = 2166136261u;  // FNV-1a
  for (char16_t c : key) digest = (digest ^ c) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", digest);
  return std::u16string(machine) + u"-" + Decimal(static_cast<std::int64_t>(clock)) + u"-" +
         std::u16string(hex, hex + 8);
}

}  // namespace

const SyncMark* SyncedBook::FindMark(std::u16string_view id) const {
  auto found =
      std::lower_bound(marks.begin(), marks.end(), id,
                       [](const SyncMark& mark, std::u16string_view key) { return mark.id < key; });
  return found != marks.end() && found->id == id ? &*found : nullptr;
}

SyncedBook MergeJournals(std::span<const SyncJournal> journals) {
  SyncedBook book;
  std::size_t entries = 0;
  for (const SyncJournal& journal : journals) entries += journal.Entries().size();
  std::unordered_map<std::u16string_view, MarkHistory> histories;
  histories.reserve(entries);
  for (const SyncJournal& journal : journals) {
    for (const SyncEntry& entry : journal.Entries()) {
      EntryStamp at{entry.clock, &journal.Machine()};
      book.clock = std::max(book.clock, entry.clock);
      switch (entry.kind) {
        case SyncEntry::Kind::Position:
          if (std::optional<FilePos> pos = ParsePosition(entry.fields[0]))
            KeepLatest(book.position, *pos, at.Stamp());
          break;
        case SyncEntry::Kind::Format:
          KeepLatest(book.format, Number(entry.fields[0]), at.Stamp());
          break;
        case SyncEntry::Kind::Encoding:
          KeepLatest(book.encoding, Number(entry.fields[0]), at.Stamp());
          break;
        case SyncEntry::Kind::Add: {
          MarkHistory& history = histories[entry.mark];
          if (!history.added || history.addedAt.Before(at)) {
            history.added = &entry;
            history.addedAt = at;
          }
          break;
        }
        case SyncEntry::Kind::Edit: {
          MarkHistory& history = histories[entry.mark];
          if (!history.edited || history.editedAt.Before(at)) {
            history.edited = &entry;
            history.editedAt = at;
          }
          break;
        }
        case SyncEntry::Kind::Remove:
          histories[entry.mark].removed = true;
          break;
      }
    }
  }
  std::vector<std::pair<std::u16string_view, const MarkHistory*>> live;
  for (const auto& [id, history] : histories) {
    if (!history.removed && history.added) live.emplace_back(id, &history);
  }
  std::sort(live.begin(), live.end());
  book.marks.reserve(live.size());
  for (const auto& [id, history] : live) {
    const SyncEntry& added = *history->added;
    SyncMark mark{added.mark,
                  added.fields[0],
                  {added.fields.begin() + 1, added.fields.end()},
                  history->addedAt.Stamp()};
    if (history->edited && history->addedAt.Before(history->editedAt)) {
      mark.fields = history->edited->fields;
      mark.changed = history->editedAt.Stamp();
    }
    book.marks.push_back(std::move(mark));
  }
  return book;
}

std::vector<SyncEntry> LocalChanges(const SyncedBook& base, std::optional<FilePos> positionBefore,
                                    const BookSnapshot& now, const SyncedBook& fresh,
                                    std::u16string_view machine) {
  std::vector<SyncEntry> changes;
  std::uint64_t clock = fresh.clock;
  auto change = [&](SyncEntry::Kind kind, std::u16string mark, std::vector<std::u16string> fields) {
    changes.push_back(SyncEntry{++clock, kind, std::move(mark), std::move(fields)});
  };
  // A machine that has never synced the book and has not read in it leaves the others'
  // position alone, so opening a book elsewhere does not pull everyone back to its start.
  if (positionBefore ? *positionBefore != now.position
                     : !fresh.position || now.position != FilePos{}) {
    change(SyncEntry::Kind::Position, {}, {FormatPosition(now.position)});
  }
  // Likewise a format or encoding left to detection says nothing until someone chooses one.
  auto choice = [&](SyncEntry::Kind kind, const std::optional<SyncLatest<std::int32_t>>& was,
                    const std::optional<SyncLatest<std::int32_t>>& meanwhile, std::int32_t value) {
    if (was ? was->value != value : value != -1 && !meanwhile) change(kind, {}, {Decimal(value)});
  };
  choice(SyncEntry::Kind::Format, base.format, fresh.format, now.format);
  choice(SyncEntry::Kind::Encoding, base.encoding, fresh.encoding, now.encoding);

  MarksByKey unchanged = IndexMarks(base);
  MarksByKey addedElsewhere;
  for (const SyncMark& mark : fresh.marks) {
    if (!base.FindMark(mark.id)) addedElsewhere[MarkKey(mark.kind, mark.fields)].push_back(mark.id);
  }
  for (const LocalMark& mark : now.marks) {
    std::u16string key = MarkKey(mark.kind, mark.fields);
    if (TakeMark(unchanged, key) || TakeMark(addedElsewhere, key)) continue;
    std::vector<std::u16string> fields{mark.kind};
    fields.insert(fields.end(), mark.fields.begin(), mark.fields.end());
    change(SyncEntry::Kind::Add, MarkId(machine, clock + 1, key), std::move(fields));
  }
  std::vector<std::u16string> gone;
  for (auto& [key, ids] : unchanged) gone.insert(gone.end(), ids.begin(), ids.end());
  std::sort(gone.begin(), gone.end());
  for (std::u16string& id : gone) change(SyncEntry::Kind::Remove, std::move(id), {});
  return changes;
}

BookSnapshot SnapshotOf(const SyncedBook& book, const BookSnapshot& fallback) {
  BookSnapshot snapshot;
  snapshot.position = book.position ? book.position->value : fallback.position;
  snapshot.format = book.format ? book.format->value : fallback.format;
  snapshot.encoding = book.encoding ? book.encoding->value : fallback.encoding;
  for (const SyncMark& mark : book.marks) snapshot.marks.push_back({mark.kind, mark.fields});
  return snapshot;
}

}  // namespace tovin
