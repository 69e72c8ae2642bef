/*
 * Builds ZIP archives in memory, including deliberately inconsistent ones, and makes repeatable
 * filler text. BuildZip writes each member's local header and data to the archive while gathering
 * the matching central directory entry in a second string, then appends that directory and the end
 * record. Values a member overrides replace the computed ones in the headers only, never the
 * stored data.
 */
#include "fakes/ZipBuilder.h"

#include <zlib.h>

#include <random>
#include <stdexcept>

namespace tovin::testing {

namespace {

// Low byte first, as ZIP requires, with higher bits dropped; through Put32, 0x04034B50 comes out
// as 50 4B 03 04.
void Put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

std::string Deflate(const std::string& bytes, int level) {
  z_stream stream{};
  // Negative window bits ask zlib for a raw deflate stream without its own header and checksum,
  // which is the form ZIP members hold.
  if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // An output of deflateBound size lets the single Z_FINISH call below complete the stream; the
  // string is then cut to what was written.
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string BuildZip(const std::vector<ZipMember>& members, const ZipLayout& layout) {
  std::string archive;
  std::string directory;
  for (const ZipMember& member : members) {
    const std::uint32_t headerOffset = static_cast<std::uint32_t>(archive.size());
    const std::string packed = member.deflate ? Deflate(member.data) : member.data;
    // An override changes just the method number; whether the data is compressed still depends on
    // the deflate flag.
    const std::uint16_t method = member.method.value_or(member.deflate ? 8 : 0);
    const std::uint16_t flags = member.flags | (member.dataDescriptor ? 8 : 0);
    // The checksum covers the uncompressed data, whatever the method.
    const std::uint32_t crc = member.crc.value_or(
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(member.data.data()),
                                         static_cast<uInt>(member.data.size()))));
    const std::uint32_t size =
        member.claimedSize.value_or(static_cast<std::uint32_t>(member.data.size()));
    const std::uint32_t compressed =
        member.claimedCompressedSize.value_or(static_cast<std::uint32_t>(packed.size()));
    auto sizes = [&](std::string& out, bool zero) {
      Put32(out, zero ? 0 : crc);
      Put32(out, zero ? 0 : compressed);
      Put32(out, zero ? 0 : size);
    };
    Put32(archive, 0x04034B50);
    Put16(archive, 20);
    Put16(archive, flags);
    Put16(archive, method);
    Put32(archive, 0);  // time and date
    // With a data descriptor the local header carries zeros here, and flag bit 3 tells readers
    // that the values follow the data.
    sizes(archive, member.dataDescriptor);
    Put16(archive, static_cast<std::uint32_t>(member.name.size()));
    Put16(archive, 0);
    archive += member.name;
    archive += packed;
    if (member.dataDescriptor) {
      Put32(archive, 0x08074B50);
      sizes(archive, false);
    }
    Put32(directory, 0x02014B50);
    // The high byte names the host system and the low byte the version: host 3 gives 0x0314.
    Put16(directory, 20 | static_cast<std::uint32_t>(layout.host) << 8);
    Put16(directory, 20);
    Put16(directory, flags);
    Put16(directory, method);
    Put32(directory, 0);
    sizes(directory, false);
    Put16(directory, static_cast<std::uint32_t>(member.name.size()));
    Put32(directory, 0);  // extra and comment lengths
    Put32(directory, 0);  // disk, internal attributes
    Put32(directory, 0);  // external attributes
    // Offsets count from the start of the archive, and this one was noted before the member's
    // header was written.
    Put32(directory, member.headerOffset.value_or(headerOffset));
    directory += member.name;
  }
  // Must be taken before the directory is appended, as the end record points to its start.
  const std::uint32_t directoryOffset = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  if (layout.zip64Locator) {
    // Writes the 20-byte locator alone, with a zero offset and a disk count of 1; no ZIP64 end
    // record goes with it.
    Put32(archive, 0x07064B50);
    Put32(archive, 0);
    Put32(archive, 0);
    Put32(archive, 0);
    Put32(archive, 1);
  }
  Put32(archive, 0x06054B50);
  Put32(archive, 0);
  // The field holds 16 bits, so 65537 members are written as 1.
  Put16(archive, static_cast<std::uint32_t>(members.size() & 0xFFFF));
  Put16(archive, static_cast<std::uint32_t>(members.size() & 0xFFFF));
  Put32(archive, static_cast<std::uint32_t>(directory.size()));
  Put32(archive, directoryOffset);
  Put16(archive, static_cast<std::uint32_t>(layout.comment.size()));
  archive += layout.comment;
  return archive;
}

std::string ProseText(std::size_t n, unsigned seed) {
  static const char* const kWords[] = {
      "the",    "clock",    "would",   "not",     "stop", "and",  "winding", "keeper",
      "of",     "hours",    "tower",   "morning", "bell", "rang", "twice",   "before",
      "anyone", "listened", "quietly", "through", "the",  "long", "grey",    "street",
      "where",  "lamps",    "burned",  "until",   "dawn"};
  // The standard fixes this generator's sequence, so the same seed and length give the same text.
  std::mt19937 random(seed);
  std::string text;
  text.reserve(n + 16);
  int wordsInLine = 0;
  while (text.size() < n) {
    text += kWords[random() % std::size(kWords)];
    // The limit is drawn anew after each word, so a line ends after 7 to 18 words.
    if (++wordsInLine > 6 + static_cast<int>(random() % 12)) {
      text += ".\n";
      wordsInLine = 0;
    } else {
      text += ' ';
    }
  }
  // Cuts to exactly n bytes, possibly in the middle of a word.
  text.resize(n);
  return text;
}

}  // namespace tovin::testing
