#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovin {

// One change a machine made to a book's record. Marks (bookmarks, highlights) are known by an
// identity their machine gave them when it added them, never reused, so an addition on one
// machine and a removal on another can be told apart and both kept.
struct SyncEntry {
  enum class Kind { Position, Format, Encoding, Add, Edit, Remove };

  std::uint64_t clock = 0;  // the logical clock: above every clock its machine had seen
  Kind kind = Kind::Position;
  std::u16string mark;  // Add, Edit, Remove: the mark's identity
  // Position: "paragraph,offset,body"; Format, Encoding: the number; Add: the mark's kind
  // ("bookmark", "highlight") then its fields; Edit: the mark's new fields; Remove: none.
  std::vector<std::u16string> fields;

  friend bool operator==(const SyncEntry&, const SyncEntry&) = default;
};

// The journal one machine keeps for one book on the sync server: its id, its name as people
// read it, and its changes, only ever appended. Stored as UTF-8 lines: a header
// "tovin-journal 1<TAB>id<TAB>name", then "clock<TAB>kind<TAB>fields..." with the fields
// escaped (EscapeField).
class SyncJournal {
 public:
  SyncJournal(std::u16string machine, std::u16string name);

  // The journal in text; none when the header is not a journal's or its machine id is not one
  // (ValidMachineId). Lines that do not read are skipped and counted.
  static std::optional<SyncJournal> Parse(std::string_view text);
  std::string Format() const;

  // A machine id names the journal's file on the server: 1 to 64 of A-Z, a-z, 0-9, "-", "_".
  static bool ValidMachineId(std::u16string_view id);

  const std::u16string& Machine() const { return machine_; }
  const std::u16string& Name() const { return name_; }
  const std::vector<SyncEntry>& Entries() const { return entries_; }
  int SkippedLines() const { return skipped_; }
  // The highest clock of the entries, 0 when there are none.
  std::uint64_t MaxClock() const;

  void Append(SyncEntry entry);
  // Takes in the entries of another copy of this journal that this one lacks (two machines that
  // share an id, or a copy written meanwhile), so neither copy's changes are lost.
  void Absorb(const SyncJournal& other);

 private:
  std::u16string machine_;
  std::u16string name_;
  std::vector<SyncEntry> entries_;
  int skipped_ = 0;
};

}  // namespace tovin
