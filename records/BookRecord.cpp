/*
 * Turns records, bookmarks and positions into comma-separated text and back, and reads them out of
 * the settings store. Free text comes last in each form, so a path or bookmark text may hold
 * commas without escaping. A parser gives nothing when a number it needs does not read, and the
 * readers of bookmarks and highlights then skip that value. Value names and the lines and fields
 * of other formats go through one escaping routine, which UnescapeName reverses.
 */
#include "records/BookRecord.h"

#include <chrono>
#include <ctime>

#include "platform/Format.h"
#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "records/NumberReader.h"

namespace tovin {

namespace {

// 100-ns units from 1 January 1601 to 1 January 1970.
constexpr std::uint64_t kEpochOffset = 116444736000000000ULL;

// Any other character counts as 0, so a malformed escape still yields some character instead of
// failing.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return 0;
}

// The special set must contain "%" itself, or a literal "%" would be taken for an escape on
// reading. With "/" in the set, "a/b" becomes "a%002Fb".
std::u16string EscapeChars(std::u16string_view text, std::u16string_view special) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (special.find(c) == std::u16string_view::npos) {
      out += c;
    } else {
      out += FormatText(u"%%%04X", {static_cast<unsigned>(c)});
    }
  }
  return out;
}

}  // namespace

std::optional<BookRecord> BookRecord::Parse(std::u16string_view data) {
  NumberReader reader(data);
  BookRecord record;
  std::optional<std::int32_t> format = reader.Int();
  if (!format || !reader.Comma()) return std::nullopt;
  std::optional<std::int32_t> encoding = reader.Int();
  if (!encoding || !reader.Comma()) return std::nullopt;
  std::optional<std::uint32_t> low = reader.Unsigned();
  if (!low || !reader.Comma()) return std::nullopt;
  std::optional<std::uint32_t> high = reader.Unsigned();
  if (!high) return std::nullopt;
  record.format = *format;
  record.encoding = *encoding;
  // The cast comes before the shift, since shifting a 32-bit value by 32 is undefined. Low 5 and
  // high 1 give 4294967301.
  record.stamp = (static_cast<std::uint64_t>(*high) << 32) | *low;
  if (reader.Comma()) record.path = reader.Rest();
  return record;
}

std::u16string BookRecord::Format() const {
  return FormatText(u"%d,%d,%u,%u,%s", {format, encoding, static_cast<std::uint32_t>(stamp),
                                        static_cast<std::uint32_t>(stamp >> 32), path});
}

std::optional<StoredBookmark> StoredBookmark::Parse(std::u16string_view data) {
  NumberReader reader(data);
  std::optional<std::int32_t> paragraph = reader.Int();
  if (!paragraph || !reader.Comma()) return std::nullopt;
  std::optional<std::int32_t> offset = reader.Int();
  if (!offset || !reader.Comma()) return std::nullopt;
  // The third number is tried on a copy, so that the older form can still take its text from where
  // reader stands. It counts as a body only with a comma after it: "3,10,7" is an older bookmark
  // with the text "7".
  NumberReader threeNumbers = reader;
  std::optional<std::int32_t> body = threeNumbers.Int();
  if (body && threeNumbers.Comma())
    return StoredBookmark{FilePos{*paragraph, *offset, *body}, std::u16string(threeNumbers.Rest())};
  if (reader.Rest().empty()) return std::nullopt;
  return StoredBookmark{FilePos{*paragraph, *offset, 0}, std::u16string(reader.Rest())};
}

std::u16string StoredBookmark::Format() const {
  return FormatText(u"%d,%d,%d,%s", {pos.para, pos.offset, pos.body, text});
}

std::u16string BookmarkValueName(int k) {
  std::string digits = std::to_string(k);
  return std::u16string(digits.begin(), digits.end());
}

std::optional<FilePos> ReadStoredPosition(SettingsStore& store, std::u16string_view subkey) {
  std::optional<std::u16string> data = store.ReadString(subkey, u"");
  return data ? ParsePosition(*data) : std::nullopt;
}

std::vector<StoredBookmark> ReadStoredBookmarks(SettingsStore& store, std::u16string_view subkey) {
  std::vector<StoredBookmark> bookmarks;
  // No count is stored, so the names must run from "0" without a gap; BookState::Save numbers them
  // that way.
  for (int k = 0;; ++k) {
    std::optional<StoredValue> value = store.ReadValue(subkey, BookmarkValueName(k));
    std::optional<std::u16string> data =
        value && value->type == ValueType::String ? value->AsString() : std::nullopt;
    if (!data) break;
    if (std::optional<StoredBookmark> bookmark = StoredBookmark::Parse(*data))
      bookmarks.push_back(std::move(*bookmark));
  }
  return bookmarks;
}

std::u16string HighlightsKey(std::u16string_view subkey) {
  return std::u16string(subkey) + u"\\Highlights";
}

std::vector<Highlight> ReadStoredHighlights(SettingsStore& store, std::u16string_view subkey) {
  std::vector<Highlight> highlights;
  // Highlights are named by their keys, not numbered, so they are enumerated, and one that does
  // not parse hides no other.
  for (const StoredValue& value : store.Values(HighlightsKey(subkey))) {
    if (value.type != ValueType::String) continue;
    if (std::optional<Highlight> highlight = Highlight::Parse(value.AsString().value_or(u"")))
      highlights.push_back(std::move(*highlight));
  }
  return highlights;
}

std::u16string BookmarksKey() { return Profile::Application().SectionKey(u"Bookmarks"); }

std::uint64_t LocalTimeStamp() {
  using namespace std::chrono;
  std::int64_t ticks = duration_cast<duration<std::int64_t, std::ratio<1, 10000000>>>(
                           system_clock::now().time_since_epoch())
                           .count();
  std::time_t now = system_clock::to_time_t(system_clock::now());
  std::tm local{};
  // The offset is in seconds, so two hours east of UTC adds 7200 * 10000000 units. If the
  // conversion fails, the stamp stays in UTC.
  if (localtime_r(&now, &local)) ticks += static_cast<std::int64_t>(local.tm_gmtoff) * 10000000;
  return kEpochOffset + static_cast<std::uint64_t>(ticks);
}

std::optional<FilePos> ParsePosition(std::u16string_view data) {
  NumberReader reader(data);
  std::optional<std::int32_t> paragraph = reader.Int();
  if (!paragraph || !reader.Comma()) return std::nullopt;
  std::optional<std::int32_t> offset = reader.Int();
  if (!offset) return std::nullopt;
  // A missing or unreadable third number means body 0: "12,40" reads as paragraph 12, offset 40,
  // body 0.
  std::optional<std::int32_t> body = reader.Comma() ? reader.Int() : std::nullopt;
  return FilePos{*paragraph, *offset, body.value_or(0)};
}

std::u16string FormatPosition(const FilePos& pos) {
  return FormatText(u"%d,%d,%d", {pos.para, pos.offset, pos.body});
}

std::u16string EscapeName(std::u16string_view name) { return EscapeChars(name, u"%/\\"); }

std::u16string UnescapeName(std::u16string_view name) {
  std::u16string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != u'%') {
      out += name[i];
      continue;
    }
    // An escape cut short ends the name there: "ab%00" gives "ab". The check also keeps the four
    // digit reads below inside the name.
    if (name.size() - i - 1 < 4) break;
    unsigned value = 0;
    for (std::size_t k = 1; k <= 4; ++k) value = value * 16 + HexDigit(name[i + k]);
    // A zero code becomes a space, so an escape cannot put a null character into the name.
    out += value == 0 ? u' ' : static_cast<char16_t>(value);
    i += 4;
  }
  return out;
}

std::u16string EscapeLine(std::u16string_view line) { return EscapeChars(line, u"%\r\n"); }

std::u16string EscapeField(std::u16string_view field) { return EscapeChars(field, u"%\t\r\n"); }

}  // namespace tovin
