/*
 * Turns a book's journal into lines of text and back, and unites copies of it. Parse splits lines
 * at tabs and lets through only entries that pass Complete, which the merge relies on when it
 * reads fields[0] or converts a number. FormatEntry writes the matching line, and Absorb uses that
 * line as the entry's identity. Entries are added at the end and not reordered, so a prefix count
 * taken earlier stays valid.
 */
#include "records/SyncJournal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <unordered_set>

#include "platform/Utf.h"
#include "records/BookRecord.h"

namespace tovin {

namespace {

constexpr std::string_view kHeader = "tovin-journal 1";
// Clocks count changes; one beyond this comes from a damaged or hostile journal, and counting on
// from it would wrap around.
constexpr std::uint64_t kMaxClock = 1ULL << 53;

// hasMark says whether the third column is a mark's identity; without it the fields start there.
struct KindName {
  SyncEntry::Kind kind;
  std::string_view name;
  bool hasMark;
};
// Serves reading and writing alike. The names are part of the stored form: after renaming one,
// lines with the old name would be skipped.
constexpr std::array<KindName, 6> kKinds{{
    {SyncEntry::Kind::Position, "position", false},
    {SyncEntry::Kind::Format, "format", false},
    {SyncEntry::Kind::Encoding, "encoding", false},
    {SyncEntry::Kind::Add, "add", true},
    {SyncEntry::Kind::Edit, "edit", true},
    {SyncEntry::Kind::Remove, "remove", true},
}};

// Dereferences the result without a check, so every Kind needs a row in kKinds.
const KindName& NameOf(SyncEntry::Kind kind) {
  return *std::find_if(kKinds.begin(), kKinds.end(),
                       [kind](const KindName& k) { return k.kind == kind; });
}

// Keeps empty parts: "a", two tabs and "b" give "a", "" and "b", and an empty line gives one empty
// part.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t tab = line.find('\t');
    parts.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return parts;
    line.remove_prefix(tab + 1);
  }
}

std::u16string Field(std::string_view escaped) {
  std::u16string text = FromUtf8(escaped);
  // Runs on a part already split off, so a character an escape stands for cannot split the field.
  return escaped.find('%') == std::string_view::npos ? text : UnescapeName(text);
}

bool IsInteger(std::u16string_view text) {
  // Must come before the narrowing below, which would turn U+0131 into 0x31, the digit "1".
  if (std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0x80; })) return false;
  std::string ascii(text.begin(), text.end());
  int value = 0;
  auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  // The whole text has to be the number: "12x", "+5", an empty text and values beyond int fail, so
  // the merge can convert it unchecked.
  return error == std::errc() && end == ascii.data() + ascii.size();
}

// The fields an entry of each kind must have to mean something.
bool Complete(const SyncEntry& entry) {
  switch (entry.kind) {
    case SyncEntry::Kind::Position:
      // Only the count is checked here; MergeJournals passes over a position that does not parse.
      return entry.fields.size() == 1;
    case SyncEntry::Kind::Format:
    case SyncEntry::Kind::Encoding:
      return entry.fields.size() == 1 && IsInteger(entry.fields[0]);
    case SyncEntry::Kind::Add:
      // The first field is the mark's kind, which the merge splits from the fields after it.
      return !entry.mark.empty() && !entry.fields.empty() && !entry.fields[0].empty();
    case SyncEntry::Kind::Edit:
      return !entry.mark.empty();
    case SyncEntry::Kind::Remove:
      return !entry.mark.empty() && entry.fields.empty();
  }
  return false;
}

// For the parts "7", "add", "m1", "highlight", "12" the entry has clock 7, mark "m1" and the
// fields "highlight" and "12".
std::optional<SyncEntry> ParseEntry(std::string_view line) {
  std::vector<std::string_view> parts = SplitTabs(line);
  if (parts.size() < 2) return std::nullopt;
  SyncEntry entry;
  auto [end, error] =
      std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), entry.clock);
  if (error != std::errc() || end != parts[0].data() + parts[0].size() || entry.clock > kMaxClock)
    return std::nullopt;
  auto kind = std::find_if(kKinds.begin(), kKinds.end(),
                           [&](const KindName& k) { return k.name == parts[1]; });
  if (kind == kKinds.end()) return std::nullopt;
  entry.kind = kind->kind;
  std::size_t next = 2;
  if (kind->hasMark) {
    if (parts.size() < 3) return std::nullopt;
    entry.mark = Field(parts[next++]);
  }
  for (; next < parts.size(); ++next) entry.fields.push_back(Field(parts[next]));
  if (!Complete(entry)) return std::nullopt;
  return entry;
}

// Equal entries must give equal lines, as Absorb compares entries by them.
std::string FormatEntry(const SyncEntry& entry) {
  const KindName& kind = NameOf(entry.kind);
  std::string line = std::to_string(entry.clock);
  line += '\t';
  line += kind.name;
  if (kind.hasMark) line += '\t' + ToUtf8(EscapeField(entry.mark));
  for (const std::u16string& field : entry.fields) line += '\t' + ToUtf8(EscapeField(field));
  return line;
}

}  // namespace

SyncJournal::SyncJournal(std::u16string machine, std::u16string name)
    : machine_(std::move(machine)), name_(std::move(name)) {}

bool SyncJournal::ValidMachineId(std::u16string_view id) {
  if (id.empty() || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'_';
  });
}

std::optional<SyncJournal> SyncJournal::Parse(std::string_view text) {
  std::size_t lineEnd = text.find('\n');
  // Without a newline this is the whole text and the loop below does not run: a header alone is a
  // journal with no entries.
  std::string_view header = text.substr(0, lineEnd);
  if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
  std::vector<std::string_view> parts = SplitTabs(header);
  // The name may be empty, but the tab before it must be there.
  if (parts.size() != 3 || parts[0] != kHeader) return std::nullopt;
  SyncJournal journal(Field(parts[1]), Field(parts[2]));
  if (!ValidMachineId(journal.machine_)) return std::nullopt;
  while (lineEnd != std::string_view::npos) {
    text.remove_prefix(lineEnd + 1);
    lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (std::optional<SyncEntry> entry = ParseEntry(line)) {
      journal.entries_.push_back(std::move(*entry));
    } else {
      // Only the count is kept, so Format does not write the skipped line back.
      ++journal.skipped_;
    }
  }
  return journal;
}

std::string SyncJournal::Format() const {
  std::string text(kHeader);
  text += '\t' + ToUtf8(EscapeField(machine_)) + '\t' + ToUtf8(EscapeField(name_)) + '\n';
  for (const SyncEntry& entry : entries_) text += FormatEntry(entry) + '\n';
  return text;
}

// Looks at every entry, since Absorb can put older clocks after newer ones.
std::uint64_t SyncJournal::MaxClock() const {
  std::uint64_t clock = 0;
  for (const SyncEntry& entry : entries_) clock = std::max(clock, entry.clock);
  return clock;
}

// Checks nothing: an entry that Complete would refuse is kept and formatted, then skipped when the
// text is parsed.
void SyncJournal::Append(SyncEntry entry) { entries_.push_back(std::move(entry)); }

void SyncJournal::Absorb(const SyncJournal& other) {
  std::unordered_set<std::string> known;
  for (const SyncEntry& entry : entries_) known.insert(FormatEntry(entry));
  for (const SyncEntry& entry : other.entries_) {
    // known grows along the way, so a repeat within other is added once: a, b absorbing a, c, c
    // gives a, b, c. Entries that share a clock but differ elsewhere are both kept.
    if (known.insert(FormatEntry(entry)).second) entries_.push_back(entry);
  }
}

}  // namespace tovin
