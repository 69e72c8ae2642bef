#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/FileSource.h"

namespace tovin::testing {

// Writers of Palm DOC and TCR books for the tests, made from the formats' description.

// Palm DOC compression of one record: copy pairs for repeats of 3-10 bytes up to 2047 back,
// space pairs, literal runs for the bytes that need them.
std::string CompressPalmDoc(std::string_view record);

// A Palm database: the 78-byte header, the record list and the records in order. Offsets are
// those of a well-formed file; tests patch them to make damaged ones.
std::string PalmDatabase(const std::vector<std::string>& records, std::string_view type = "TEXt",
                         std::string_view creator = "REAd");

// The 16-byte header record of a Palm DOC book.
std::string PalmDocHeader(std::uint16_t compression, std::uint32_t textLength,
                          std::uint16_t textRecords, std::uint16_t maxRecordSize);

// A whole Palm DOC book of text in records of recordSize bytes; compression 2 compresses them.
std::string MakePalmDoc(std::string_view text, std::uint16_t compression = 2,
                        std::size_t recordSize = 4096);

// Offset of the record list entry i (0 the header record) in a Palm database.
inline constexpr std::size_t PalmEntryOffset(std::size_t i) { return 78 + 8 * i; }
void PutBe16(std::string& bytes, std::size_t at, std::uint16_t value);
void PutBe32(std::string& bytes, std::size_t at, std::uint32_t value);

// A TCR file: signature, the 256 dictionary strings and the body as given.
std::string TcrFileBytes(const std::array<std::string, 256>& dictionary, std::string_view body);

// A TCR book of text: each byte of the text stands for itself, the codes it leaves free for its
// most frequent pairs of bytes.
std::string MakeTcr(std::string_view text);

// Everything a source presents, read through the two-block cache as the text reader does.
std::string ReadAll(std::unique_ptr<FileSource> source);

// The file at path opened for reading, as a packed book's bytes (a missing one reads nothing).
std::unique_ptr<FileSource> OpenedFile(const std::u16string& path, int blockSize = BlockSize());

}  // namespace tovin::testing
