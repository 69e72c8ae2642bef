#pragma once

#include <mobi.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tovin {

// Ways around the slow steps of libmobi's reading of a book's text, each leaving libmobi what
// gives the same text sooner. Each answers false and leaves the book untouched where it cannot
// tell the shortcut is safe; libmobi then reads the book as it always did.
//
// Failure contract: std::bad_alloc when memory runs out, and nothing else.

// The text records of a Palm DOC compressed book decompressed, lent to libmobi in place of the
// compressed ones while it reads the text, the book marked uncompressed so that libmobi copies
// them: it decodes a byte at a time through its buffer calls. The book gets its own records and
// marks back when the loan goes, and libmobi must not read the text records after that.
class PalmDocText {
 public:
  PalmDocText() = default;
  PalmDocText(const PalmDocText&) = delete;
  PalmDocText& operator=(const PalmDocText&) = delete;
  ~PalmDocText();

  // False, lending nothing, where a record does not decode whole within the size a record may have.
  bool Lend(MOBIData& data);

 private:
  struct Record {
    MOBIPdbRecord* record;
    unsigned char* data;  // the book's own
    std::size_t size;
  };
  MOBIData* data_ = nullptr;
  std::uint16_t extraFlags_ = 0;
  std::vector<Record> records_;
  std::unique_ptr<unsigned char[]> text_;  // every record's room, one after the other
};

// The style flows of a KF8 book, taken from libmobi before it reads the text: libmobi reads the
// whole text once a flow to find each flow's type. With the flows taken it keeps the text as
// one flow, and Attach hands the flows back to it cut from that text, typed as libmobi types
// them.
class Kf8Flows {
 public:
  // False where the book has no flows besides its markup, or its table of them does not read.
  bool Take(MOBIData& data);
  void Attach(MOBIRawml& rawml) const;

 private:
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sections_;  // start, end in the text
};

}  // namespace tovin
