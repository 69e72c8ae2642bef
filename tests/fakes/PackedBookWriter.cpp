/*
 * Builds whole Palm DOC and TCR books as byte strings, and reads sources back for comparison.
 * MakePalmDoc cuts the text into records, compresses each on its own if asked, puts the header
 * record in front and lets PalmDatabase lay them out with their offsets. MakeTcr chooses a
 * dictionary of 256 strings, encodes the text with it and leaves the file layout to TcrFileBytes.
 * PutBe16 and PutBe32 write big-endian numbers in place, so the string must already reach past the
 * field.
 */
#include "fakes/PackedBookWriter.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/BufferedFile.h"

namespace tovin::testing {

namespace {

// The limits follow from the copy pair's layout: 11 bits of distance reach 2047, and 3 bits of
// length, stored less 3, cover 3 to 10.
constexpr std::size_t kMaxDistance = 2047;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 10;

// A decoder takes 01 to 08 as the length of a literal run and 80 to FF as the start of a pair, so
// these bytes can't stand alone; 00 and 09 to 7F can.
bool NeedsRun(unsigned char c) { return (c >= 0x01 && c <= 0x08) || c >= 0x80; }

// The two stretches may overlap: in "aaaa", from 0 and at 1 match 3 bytes, as a decoder copying
// byte by byte has written each one before it is needed.
std::size_t MatchAt(std::string_view text, std::size_t from, std::size_t at) {
  std::size_t n = 0;
  while (n < kMaxMatch && at + n < text.size() && text[from + n] == text[at + n]) ++n;
  return n;
}

}  // namespace

void PutBe16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value >> 8);
  bytes[at + 1] = static_cast<char>(value);
}

void PutBe32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

std::string CompressPalmDoc(std::string_view record) {
  std::string out;
  // The last place each hash of a three-byte prefix was seen, and the place before it with the
  // same hash; candidates are checked by comparing the bytes.
  std::vector<std::size_t> head(1 << 16, SIZE_MAX);
  std::vector<std::size_t> previous(record.size(), SIZE_MAX);
  auto hash = [&](std::size_t at) {
    auto byte = [&](std::size_t k) {
      return static_cast<unsigned>(static_cast<unsigned char>(record[at + k]));
    };
    // Masked to 16 bits to index head. Two different prefixes may share a slot, which costs a
    // comparison but can't produce a wrong match.
    return (byte(0) * 2654435761u ^ byte(1) * 40503u ^ byte(2)) & 0xFFFF;
  };
  auto remember = [&](std::size_t at) {
    if (at + kMinMatch > record.size()) return;
    std::size_t& slot = head[hash(at)];
    // Links this place to the older one with the same hash, so a chain runs backwards and its
    // distances only grow; the search can stop at the first one out of reach.
    previous[at] = slot;
    slot = at;
  };
  std::size_t i = 0;
  while (i < record.size()) {
    std::size_t bestLength = 0;
    std::size_t bestDistance = 0;
    if (i + kMinMatch <= record.size()) {
      for (std::size_t from = head[hash(i)], tries = 0;
           from != SIZE_MAX && i - from <= kMaxDistance && tries < 32;
           from = previous[from], ++tries) {
        std::size_t n = MatchAt(record, from, i);
        // Only a longer match replaces the best, so among equals the nearest is kept.
        if (n > bestLength) {
          bestLength = n;
          bestDistance = i - from;
        }
      }
    }
    const auto c = static_cast<unsigned char>(record[i]);
    std::size_t used = 1;
    if (bestLength >= kMinMatch) {
      // Distance 5 and length 4 give 0x8000 | 0x28 | 1 = 0x8029. The largest pair is 0xBFFF, so
      // the first byte stays within 80 to BF.
      unsigned pair = 0x8000u | static_cast<unsigned>(bestDistance) << 3 |
                      static_cast<unsigned>(bestLength - 3);
      out.push_back(static_cast<char>(pair >> 8));
      out.push_back(static_cast<char>(pair & 0xFF));
      used = bestLength;
    } else if (c == ' ' && i + 1 < record.size() &&
               static_cast<unsigned char>(record[i + 1]) >= 0x40 &&
               static_cast<unsigned char>(record[i + 1]) < 0x80) {
      // A space and a byte from 40 to 7F become one byte from C0 to FF, clear of the copy pairs: "
      // a" becomes E1.
      out.push_back(static_cast<char>(record[i + 1] ^ 0x80));
      used = 2;
    } else if (NeedsRun(c)) {
      std::size_t n = 1;
      // A run stops at 8 bytes because the length byte goes no higher than 08.
      while (n < 8 && i + n < record.size() && NeedsRun(static_cast<unsigned char>(record[i + n])))
        ++n;
      out.push_back(static_cast<char>(n));
      out.append(record.substr(i, n));
      used = n;
    } else {
      out.push_back(static_cast<char>(c));
    }
    // Every byte consumed is remembered, not just the first, so later matches can begin inside a
    // copied stretch. It happens after the search, so a place never finds itself.
    for (std::size_t k = 0; k < used; ++k) remember(i + k);
    i += used;
  }
  return out;
}

std::string PalmDatabase(const std::vector<std::string>& records, std::string_view type,
                         std::string_view creator) {
  std::string bytes(78, '\0');
  bytes.replace(0, 9, "Test book");
  // Type and creator need four characters each: a shorter one would shorten the header and shift
  // the fields after it.
  bytes.replace(60, 4, type.substr(0, 4));
  bytes.replace(64, 4, creator.substr(0, 4));
  PutBe16(bytes, 76, static_cast<std::uint16_t>(records.size()));
  // Data starts after the list and two padding bytes: with 2 records, at 78 + 16 + 2 = 96.
  std::size_t offset = PalmEntryOffset(records.size()) + 2;
  for (std::size_t i = 0; i < records.size(); ++i) {
    std::string entry(8, '\0');
    PutBe32(entry, 0, static_cast<std::uint32_t>(offset));
    PutBe32(entry, 4, static_cast<std::uint32_t>(i));
    bytes += entry;
    offset += records[i].size();
  }
  bytes += std::string(2, '\0');
  for (const std::string& record : records) bytes += record;
  return bytes;
}

std::string PalmDocHeader(std::uint16_t compression, std::uint32_t textLength,
                          std::uint16_t textRecords, std::uint16_t maxRecordSize) {
  std::string header(16, '\0');
  PutBe16(header, 0, compression);
  PutBe32(header, 4, textLength);
  PutBe16(header, 8, textRecords);
  PutBe16(header, 10, maxRecordSize);
  return header;
}

std::string MakePalmDoc(std::string_view text, std::uint16_t compression, std::size_t recordSize) {
  // Record 0 is held free for the header, which needs the number of text records. 10000 bytes in
  // records of 4096 make 4096, 4096 and 1808, so the header says 3. recordSize must be above zero
  // for the loop to advance.
  std::vector<std::string> records(1);
  for (std::size_t at = 0; at < text.size(); at += recordSize) {
    std::string_view part = text.substr(at, recordSize);
    records.push_back(compression == 2 ? CompressPalmDoc(part) : std::string(part));
  }
  records[0] = PalmDocHeader(compression, static_cast<std::uint32_t>(text.size()),
                             static_cast<std::uint16_t>(records.size() - 1),
                             static_cast<std::uint16_t>(recordSize));
  return PalmDatabase(records);
}

std::string TcrFileBytes(const std::array<std::string, 256>& dictionary, std::string_view body) {
  std::string bytes = "!!8-Bit!!";
  for (const std::string& entry : dictionary) {
    // The length takes one byte, so an entry may hold at most 255; an unused code is a lone zero.
    bytes.push_back(static_cast<char>(entry.size()));
    bytes += entry;
  }
  bytes += body;
  return bytes;
}

std::string MakeTcr(std::string_view text) {
  std::array<std::string, 256> dictionary;
  std::array<bool, 256> used{};
  for (char c : text) used[static_cast<unsigned char>(c)] = true;
  std::map<std::string_view, std::size_t> pairs;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) ++pairs[text.substr(i, 2)];
  std::vector<std::pair<std::size_t, std::string_view>> byCount;
  for (auto [pair, count] : pairs) byCount.emplace_back(count, pair);
  // Sorting through reverse iterators puts the highest counts first.
  std::sort(byCount.rbegin(), byCount.rend());
  std::map<std::string_view, unsigned char> codeOf;
  auto next = byCount.begin();
  // For "abab", a and b keep their own codes, 00 becomes "ab" and 01 "ba", and the body is 00 00.
  // A text using all 256 byte values gets no pairs and is stored as it is.
  for (int b = 0; b < 256; ++b) {
    if (used[static_cast<std::size_t>(b)]) {
      dictionary[static_cast<std::size_t>(b)] = std::string(1, static_cast<char>(b));
    } else if (next != byCount.end()) {
      dictionary[static_cast<std::size_t>(b)] = std::string(next->second);
      codeOf[next->second] = static_cast<unsigned char>(b);
      ++next;
    }
  }
  std::string body;
  for (std::size_t i = 0; i < text.size();) {
    auto pair = i + 1 < text.size() ? codeOf.find(text.substr(i, 2)) : codeOf.end();
    if (pair != codeOf.end()) {
      body.push_back(static_cast<char>(pair->second));
      i += 2;
    } else {
      body.push_back(text[i++]);
    }
  }
  return TcrFileBytes(dictionary, body);
}

std::string ReadAll(std::unique_ptr<FileSource> source) {
  BufferedFile file(std::move(source));
  std::string text;
  for (int c; (c = file.GetByte()) >= 0;) text.push_back(static_cast<char>(c));
  return text;
}

std::unique_ptr<FileSource> OpenedFile(const std::u16string& path, int blockSize) {
  auto file = std::make_unique<FileSource>(path, blockSize);
  file->OpenFile();
  return file;
}

}  // namespace tovin::testing
