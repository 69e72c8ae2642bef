#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "core/CodePages.h"
#include "core/MultiByteDecoder.h"

namespace tovin {

struct BuiltinByteTable;

// The names of a known code page: the display name and up to two charset names (empty when
// absent).
struct CodePageNames {
  int number;
  std::u16string_view display;
  std::u16string_view other1;
  std::u16string_view other2;
};

// One entry of the code page list. Single-byte code pages decode through a 256-entry table;
// the others through a decoder of their own.
class CodePage {
 public:
  CodePage(const CodePageNames& names, const ByteToWide& table);
  CodePage(const CodePageNames& names, std::unique_ptr<MultiByteDecoder> decoder);

  int Number() const { return names_.number; }
  std::u16string_view DisplayName() const { return names_.display; }
  std::u16string_view OtherName1() const { return names_.other1; }
  std::u16string_view OtherName2() const { return names_.other2; }

  std::size_t CountChars(const char* bytes, std::size_t n) const;
  std::size_t Convert(const char* bytes, std::size_t n, char16_t* out, std::size_t capacity) const;

  // The single-byte decoding table, nullptr for a multi-byte code page.
  const ByteToWide* DecodeTable() const { return decoder_ ? nullptr : &table_; }

  const BuiltinByteTable* Builtin() const { return builtin_; }
  void AttachBuiltin(const BuiltinByteTable* table) { builtin_ = table; }

 private:
  CodePageNames names_;
  ByteToWide table_{};
  std::unique_ptr<MultiByteDecoder> decoder_;
  const BuiltinByteTable* builtin_ = nullptr;
};

}  // namespace tovin
