/*
 * Assembles ZIP archives byte by byte, including ones whose headers deliberately disagree with
 * their contents. BuildPieces lays out the members, directory and end records as runs of bytes at
 * known offsets, and both public builders consume those runs: BuildZip joins them in memory,
 * WriteZip seeks to each one in a file. Deflate supplies the packed data, and ProseText makes
 * repeatable text to put in.
 */
#include "fakes/ZipBuilder.h"

#include <zlib.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace tovin::testing {

namespace {

// Writes the low byte first, as ZIP requires, and drops anything above 16 bits. Put32 builds on
// it, so 0x04034B50 comes out as the bytes 50 4B 03 04.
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
  // Negative window bits ask zlib for raw deflate without its header and checksum, the form ZIP
  // members hold.
  if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // deflateBound gives the largest size the output can need, so a single Z_FINISH call can
  // complete the stream. The buffer is cut to the real length afterwards.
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

namespace {

void Put64(std::string& out, std::uint64_t value) {
  Put32(out, static_cast<std::uint32_t>(value));
  Put32(out, static_cast<std::uint32_t>(value >> 32));
}

// A 32-bit field of a 64-bit archive: all ones, the value in the extra field.
constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;

// The 64-bit extra field holding values.
std::string Zip64Extra(std::initializer_list<std::uint64_t> values) {
  std::string extra;
  Put16(extra, 1);
  // The length leaves out the four bytes of tag and length: two values give 16, three give 24.
  Put16(extra, static_cast<std::uint32_t>(8 * values.size()));
  for (std::uint64_t value : values) Put64(extra, value);
  return extra;
}

// An archive as runs of bytes at their offsets, with holes between them.
struct Pieces {
  std::vector<std::pair<std::uint64_t, std::string>> runs;
  std::uint64_t end = 0;
  void Add(std::string bytes) {
    // The end moves first, so the run's offset is the new end less its size. Raising end without
    // adding a run is what makes a hole.
    end += bytes.size();
    runs.emplace_back(end - bytes.size(), std::move(bytes));
  }
};

// Turns members into runs in ascending offset order. The directory is collected alongside and goes
// out last, in one run with the end records and the comment.
Pieces BuildPieces(const std::vector<ZipMember>& members, const ZipLayout& layout) {
  Pieces pieces;
  // Offsets count from the start of the file, so the recorded ones include the base.
  pieces.end = layout.base;
  std::string directory;
  for (const ZipMember& member : members) {
    const std::uint64_t headerOffset = pieces.end;
    const std::string packed = member.deflate ? Deflate(member.data) : member.data;
    // An explicit method changes only the number written; whether the data is packed still depends
    // on the deflate flag.
    const std::uint16_t method = member.method.value_or(member.deflate ? 8 : 0);
    const std::uint16_t flags = member.flags | (member.dataDescriptor ? 8 : 0);
    // The CRC covers data alone, without the zeros that may follow it.
    const std::uint32_t crc = member.crc.value_or(
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(member.data.data()),
                                         static_cast<uInt>(member.data.size()))));
    // value_or would narrow to the claim's 32 bits.
    const std::uint64_t size =
        member.claimedSize ? *member.claimedSize : member.data.size() + member.zeros;
    const std::uint64_t compressed =
        member.claimedCompressedSize ? *member.claimedCompressedSize : packed.size() + member.zeros;
    const std::uint64_t recordedOffset = member.headerOffset ? *member.headerOffset : headerOffset;
    // The local header's extra field carries two values and the directory's a third, the header
    // offset, so they take 20 and 28 bytes.
    const std::string extra = layout.zip64 ? Zip64Extra({size, compressed}) : "";
    const std::string directoryExtra =
        layout.zip64 ? Zip64Extra({size, compressed, recordedOffset}) : "";
    // Writes the CRC, compressed size and uncompressed size in the order shared by the local
    // header, the descriptor and the directory entry.
    auto sizes = [&](std::string& out, bool zero) {
      Put32(out, zero ? 0 : crc);
      Put32(out, zero ? 0 : layout.zip64 ? kAllOnes : static_cast<std::uint32_t>(compressed));
      Put32(out, zero ? 0 : layout.zip64 ? kAllOnes : static_cast<std::uint32_t>(size));
    };
    std::string local;
    Put32(local, 0x04034B50);
    Put16(local, layout.zip64 ? 45 : 20);
    Put16(local, flags);
    Put16(local, method);
    Put32(local, 0);  // time and date
    sizes(local, member.dataDescriptor);
    Put16(local, static_cast<std::uint32_t>(member.name.size()));
    Put16(local, static_cast<std::uint32_t>(extra.size()));
    local += member.name;
    local += extra;
    local += packed;
    pieces.Add(std::move(local));
    // Skips the zeros without storing them: a local run ending at 100 with 1000 zeros puts the
    // next run at 1100.
    pieces.end += member.zeros;
    if (member.dataDescriptor) {
      std::string descriptor;
      Put32(descriptor, 0x08074B50);
      sizes(descriptor, false);
      pieces.Add(std::move(descriptor));
    }
    Put32(directory, 0x02014B50);
    // The shift binds before the or, so host 3 gives 0x0314.
    Put16(directory, 20 | static_cast<std::uint32_t>(layout.host) << 8);
    Put16(directory, layout.zip64 ? 45 : 20);
    Put16(directory, flags);
    Put16(directory, method);
    Put32(directory, 0);
    sizes(directory, false);
    Put16(directory, static_cast<std::uint32_t>(member.name.size()));
    Put16(directory, static_cast<std::uint32_t>(directoryExtra.size()));
    Put16(directory, 0);  // comment length
    Put32(directory, 0);  // disk, internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, layout.zip64 ? kAllOnes : static_cast<std::uint32_t>(recordedOffset));
    directory += member.name;
    directory += directoryExtra;
  }
  const std::uint64_t directoryOffset = pieces.end;
  const std::uint64_t directorySize = directory.size();
  std::string tail = std::move(directory);
  if (layout.zip64) {
    const std::uint64_t recordOffset = directoryOffset + directorySize;
    Put32(tail, 0x06064B50);
    // Two 16-bit, two 32-bit and four 64-bit fields follow: 4 + 8 + 32 = 44.
    Put64(tail, 44);  // the record's size after this field
    Put16(tail, 45);
    Put16(tail, 45);
    Put32(tail, 0);  // this disk
    Put32(tail, 0);  // the directory's disk
    Put64(tail, members.size());
    Put64(tail, members.size());
    Put64(tail, directorySize);
    Put64(tail, directoryOffset);
    Put32(tail, 0x07064B50);
    Put32(tail, 0);
    Put64(tail, recordOffset);
    Put32(tail, 1);
  } else if (layout.zip64Locator) {
    Put32(tail, 0x07064B50);
    Put32(tail, 0);
    Put32(tail, 0);
    Put32(tail, 0);
    Put32(tail, 1);
  }
  // The end record has 16 bits for the count, so without 64-bit records 65537 members are written
  // as 1.
  const std::uint32_t entries = layout.zip64 ? 0xFFFF : members.size() & 0xFFFF;
  Put32(tail, 0x06054B50);
  Put32(tail, 0);
  Put16(tail, entries);
  Put16(tail, entries);
  Put32(tail, layout.zip64 ? kAllOnes : static_cast<std::uint32_t>(directorySize));
  Put32(tail, layout.zip64 ? kAllOnes : static_cast<std::uint32_t>(directoryOffset));
  Put16(tail, static_cast<std::uint32_t>(layout.comment.size()));
  tail += layout.comment;
  pieces.Add(std::move(tail));
  return pieces;
}

}  // namespace

std::string BuildZip(const std::vector<ZipMember>& members, const ZipLayout& layout) {
  std::string archive;
  for (auto& [offset, bytes] : BuildPieces(members, layout).runs) {
    // A nonzero base or any member's zeros leaves a gap before a later run, and the tail is always
    // there to reveal it.
    if (offset != archive.size()) throw std::logic_error("BuildZip: an archive with holes");
    archive += bytes;
  }
  return archive;
}

void WriteZip(const std::string& path, const std::vector<ZipMember>& members,
              const ZipLayout& layout) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (auto& [offset, bytes] : BuildPieces(members, layout).runs) {
    // Seeking past the end before writing leaves a gap that reads back as zeros.
    file.seekp(static_cast<std::streamoff>(offset));
    file << bytes;
  }
  if (!file) throw std::runtime_error("WriteZip: " + path);
}

std::string ProseText(std::size_t n, unsigned seed) {
  static const char* const kWords[] = {
      "the",    "clock",    "would",   "not",     "stop", "and",  "winding", "keeper",
      "of",     "hours",    "tower",   "morning", "bell", "rang", "twice",   "before",
      "anyone", "listened", "quietly", "through", "the",  "long", "grey",    "street",
      "where",  "lamps",    "burned",  "until",   "dawn"};
  // The standard fixes this generator's sequence. Taking remainders avoids the library
  // distributions, whose results may differ between implementations.
  std::mt19937 random(seed);
  std::string text;
  text.reserve(n + 16);
  int wordsInLine = 0;
  while (text.size() < n) {
    text += kWords[random() % std::size(kWords)];
    // The limit is drawn afresh after each word, from 6 to 17, so a line has between 7 and 18
    // words.
    if (++wordsInLine > 6 + static_cast<int>(random() % 12)) {
      text += ".\n";
      wordsInLine = 0;
    } else {
      text += ' ';
    }
  }
  // The loop may overshoot, so the text is cut to exactly n bytes, possibly in the middle of a
  // word.
  text.resize(n);
  return text;
}

}  // namespace tovin::testing
