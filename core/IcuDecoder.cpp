#include "core/IcuDecoder.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>

#include "core/CodePage.h"

namespace tovin {

namespace {

// ICU refuses more than 2 GB of input or 1 G units of output in one call.
constexpr std::size_t kMaxSource = std::size_t{1} << 30;
constexpr std::size_t kMaxTarget = std::size_t{1} << 29;

// Decodes into target until the source ends (true) or target is full (false), advancing both;
// an error of the converter ends the decoding as if the source had ended.
bool ToUnicode(UConverter* converter, const char*& source, const char* sourceEnd, UChar*& target,
               UChar* targetEnd) {
  for (;;) {
    const char* chunkEnd =
        static_cast<std::size_t>(sourceEnd - source) > kMaxSource ? source + kMaxSource : sourceEnd;
    UChar* targetLimit =
        static_cast<std::size_t>(targetEnd - target) > kMaxTarget ? target + kMaxTarget : targetEnd;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter, &target, targetLimit, &source, chunkEnd, nullptr,
                   chunkEnd == sourceEnd, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      if (targetLimit == targetEnd) return false;
    } else if (U_FAILURE(status) || source == sourceEnd) {
      return true;
    }
  }
}

}  // namespace

IcuDecoder::IcuDecoder(UConverter* converter) : converter_(converter) {}

IcuDecoder::~IcuDecoder() { ucnv_close(converter_); }

std::size_t IcuDecoder::CountChars(const char* bytes, std::size_t n) const {
  if (n == 0) return 0;
  std::lock_guard lock(mutex_);
  ucnv_resetToUnicode(converter_);
  const char* source = bytes;
  std::size_t count = 0;
  UChar buffer[1024];
  bool done = false;
  while (!done) {
    UChar* target = buffer;
    done = ToUnicode(converter_, source, bytes + n, target, buffer + std::size(buffer));
    count += static_cast<std::size_t>(target - buffer);
  }
  return count;
}

std::size_t IcuDecoder::Convert(const char* bytes, std::size_t n, char16_t* out,
                                std::size_t capacity) const {
  if (n == 0 || capacity == 0) return 0;
  std::lock_guard lock(mutex_);
  ucnv_resetToUnicode(converter_);
  const char* source = bytes;
  UChar* target = out;
  ToUnicode(converter_, source, bytes + n, target, out + capacity);
  return static_cast<std::size_t>(target - out);
}

namespace {

// ICU's IBM PC tables exchange three control characters for the PC's graphic glyphs; text
// files mean plain ASCII there.
void RestorePcControls(ByteToWide& table) {
  if (table[0x1A] == 0x1C && table[0x1C] == 0x7F && table[0x7F] == 0x1A) {
    table[0x1A] = 0x1A;
    table[0x1C] = 0x1C;
    table[0x7F] = 0x7F;
  }
}

// The byte table of a single-byte converter, nothing when some byte does not decode to one
// unit.
bool ReadByteTable(UConverter* converter, ByteToWide& table) {
  if (ucnv_getMaxCharSize(converter) != 1) return false;
  for (int b = 0; b < 256; ++b) {
    char byte = static_cast<char>(b);
    UChar unit[2];
    UErrorCode status = U_ZERO_ERROR;
    if (ucnv_toUChars(converter, unit, 2, &byte, 1, &status) != 1 || U_FAILURE(status)) {
      return false;
    }
    table[b] = unit[0];
  }
  RestorePcControls(table);
  return true;
}

}  // namespace

namespace {

// UTF-8 through ICU's string conversion, which decodes exactly as its UTF-8 converter does at a
// few times the speed; inputs too long for one call go through the converter.
class IcuUtf8Decoder : public IcuDecoder {
 public:
  using IcuDecoder::IcuDecoder;

  std::size_t CountChars(const char* bytes, std::size_t n) const override {
    if (n == 0) return 0;
    if (n > kMaxStringCall) return IcuDecoder::CountChars(bytes, n);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(nullptr, 0, &length, bytes, static_cast<int32_t>(n), 0xFFFD, nullptr,
                         &status);
    return Succeeded(status) ? static_cast<std::size_t>(length) : 0;
  }

  std::size_t Convert(const char* bytes, std::size_t n, char16_t* out,
                      std::size_t capacity) const override {
    if (n == 0 || capacity == 0) return 0;
    if (n > kMaxStringCall || capacity > kMaxStringCall) {
      return IcuDecoder::Convert(bytes, n, out, capacity);
    }
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out, static_cast<int32_t>(capacity), &length, bytes,
                         static_cast<int32_t>(n), 0xFFFD, nullptr, &status);
    if (!Succeeded(status)) return 0;
    return std::min(static_cast<std::size_t>(length), capacity);
  }

 private:
  static constexpr std::size_t kMaxStringCall = INT32_MAX;

  static bool Succeeded(UErrorCode status) {
    return U_SUCCESS(status) || status == U_BUFFER_OVERFLOW_ERROR;
  }
};

}  // namespace

std::unique_ptr<CodePage> OpenIcuCodePage(const CodePageNames& names, const char* icuName) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(icuName, &status);
  if (U_FAILURE(status)) return nullptr;
  ByteToWide table{};
  if (ReadByteTable(converter, table)) {
    ucnv_close(converter);
    return std::make_unique<CodePage>(names, table);
  }
  if (ucnv_getType(converter) == UCNV_UTF8) {
    return std::make_unique<CodePage>(names, std::make_unique<IcuUtf8Decoder>(converter));
  }
  return std::make_unique<CodePage>(names, std::make_unique<IcuDecoder>(converter));
}

}  // namespace tovin
