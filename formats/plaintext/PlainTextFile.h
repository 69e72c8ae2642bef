#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/TextFile.h"
#include "formats/plaintext/ParagraphDecoder.h"
#include "formats/plaintext/PlainTextIndex.h"
#include "formats/plaintext/WordBytes.h"

namespace tovin {

// The TextFile of plain text (formats 0-3). Opening scans the whole file once and keeps 12 bytes
// per paragraph (less for runs of empty ones): where its bytes are and how many characters
// they make. Text is decoded again
// from the file whenever a paragraph is asked for. A paragraph ends by the rule of the format's
// paragraph mode, and in every mode at LF LF, CR CR and CR LF CR LF; one holds at most 4096
// bytes. Short lines standing between empty lines are offered to the book's contents.
class PlainTextFile : public TextFile {
 public:
  // Reads from the file's current position; an encoding of -1 is detected from the first 1024
  // bytes. Any bytes make a text: only running out of memory throws (std::bad_alloc).
  explicit PlainTextFile(const TextFileSetup& setup);

  // Bytes a paragraph holds at most.
  static constexpr int kMaxParagraphBytes = 4096;
  // First-line indent of every paragraph.
  static constexpr int kFirstIndent = 3;

  Paragraph GetParagraph(int body, int para) override;
  int ParagraphCount(int body) override;
  int ParagraphLength(int body, int para) override;
  int ParagraphStart(int body, int para) override;
  int EndPosition(int body) override;
  int ParagraphAt(int body, int position) override;
  // Looks for the word in the file's bytes where the code page allows (WordBytes).
  int NextCandidate(int body, int para, std::u16string_view word, bool matchCase) override;

  // Where paragraph para lies in the file (for listings and tests).
  std::uint32_t ParagraphOffset(int para) const;
  int ParagraphBytes(int para) const;

  // Bytes the index takes from the system.
  std::size_t IndexBytes() const;

 private:
  // The last paragraph from para on that starts at or before the byte at offset, and whether
  // the byte lies in it.
  int ParagraphFrom(int para, std::uint64_t offset, bool& inside) const;

  PlainTextIndex index_;
  ParagraphDecoder decoder_;
  std::unique_ptr<WordBytes> word_;  // of the last word looked for
  // The file's bytes from scannedAt_ on as last read for it, kept for the next look: Find next
  // looks again just after the last match.
  std::vector<std::uint8_t> scanned_;
  std::uint64_t scannedAt_ = 0;
  std::uint64_t scannedBytes_ = 0;
};

}  // namespace tovin
