#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/FilePos.h"
#include "records/SyncJournal.h"

namespace tovin {

// When a change was made: its logical clock, ties broken by the machine's id, so every machine
// that merges the same journals picks the same latest change whatever its wall clock says.
struct SyncStamp {
  std::uint64_t clock = 0;
  std::u16string machine;

  friend bool operator==(const SyncStamp&, const SyncStamp&) = default;
  friend std::strong_ordering operator<=>(const SyncStamp&, const SyncStamp&) = default;
};

template <typename T>
struct SyncLatest {
  T value{};
  SyncStamp stamp;
};

// A bookmark or highlight as the journals agree on it.
struct SyncMark {
  std::u16string id;
  std::u16string kind;                 // "bookmark", "highlight"
  std::vector<std::u16string> fields;  // as its last edit, or its addition, gave them
  SyncStamp changed;                   // that edit's or addition's stamp
};

// What the journals of every machine make of one book's record: the latest position, format and
// encoding, and the marks added and not removed (a removal is kept for good, so an old copy of a
// journal never brings a removed mark back).
struct SyncedBook {
  std::optional<SyncLatest<FilePos>> position;
  std::optional<SyncLatest<std::int32_t>> format;
  std::optional<SyncLatest<std::int32_t>> encoding;
  std::vector<SyncMark> marks;  // by id
  std::uint64_t clock = 0;      // the highest clock of any entry

  const SyncMark* FindMark(std::u16string_view id) const;
};

SyncedBook MergeJournals(std::span<const SyncJournal> journals);

// A mark as the book's record holds it here.
struct LocalMark {
  std::u16string kind;
  std::vector<std::u16string> fields;

  friend bool operator==(const LocalMark&, const LocalMark&) = default;
};

// The part of a book's record that syncs, as it stands on this machine.
struct BookSnapshot {
  FilePos position;
  std::int32_t format = -1;
  std::int32_t encoding = -1;
  std::vector<LocalMark> marks;

  friend bool operator==(const BookSnapshot&, const BookSnapshot&) = default;
};

// The entries that take `base` (what the journals gave at the last sync) to `now`, clocked from
// `fresh.clock` on, where `fresh` is the merge of every journal as just read: a mark now held
// that `base` lacks is added, unless another machine has meanwhile added the very same one; a
// mark of `base` no longer held is removed (by its id, so only that copy goes). The position is
// this machine's own: it is sent when it moved since `positionBefore` (the record's position at
// the last sync), so a record left behind while another machine read on never pulls it back.
std::vector<SyncEntry> LocalChanges(const SyncedBook& base, std::optional<FilePos> positionBefore,
                                    const BookSnapshot& now, const SyncedBook& fresh,
                                    std::u16string_view machine);

// The record a merge gives: its position, format, encoding and marks (in id order).
BookSnapshot SnapshotOf(const SyncedBook& book, const BookSnapshot& fallback);

}  // namespace tovin
