/*
 * Walks the format once, copying plain characters and reading each % sequence into a Spec. The
 * next argument is then turned into text or digits, and Pad brings it to the width. Arguments are
 * taken strictly in order, and a sequence that cannot be served prints nothing while the rest of
 * the format goes on.
 */
#include "platform/Format.h"

#include "platform/Utf.h"

namespace tovin {

// The converted text is owned here and text_ views it, so the view lasts only as long as this
// string.
FormatArg::FormatArg(const char* text) : converted_(FromUtf8(text ? text : "(null)")) {
  text_ = converted_;
}

FormatArg::FormatArg(const std::string& text) : converted_(FromUtf8(text)) { text_ = converted_; }

namespace {

struct Spec {
  bool left = false, zero = false, plus = false, space = false, alternate = false;
  std::size_t width = 0;
  std::size_t precision = std::u16string::npos;
  char16_t conversion = 0;
};

std::u16string Digits(std::uint64_t value, unsigned base, bool upper) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::u16string out;
  // Runs at least once, so that 0 gives "0" and not an empty string.
  do {
    out.insert(out.begin(), static_cast<char16_t>(set[value % base]));
    value /= base;
  } while (value);
  return out;
}

std::u16string FormatInteger(const Spec& spec, std::int64_t value) {
  std::u16string prefix;
  std::u16string digits;
  switch (spec.conversion) {
    case u'd':
    case u'i': {
      // Negating as unsigned also holds for the smallest 64-bit value, whose positive counterpart
      // does not fit a signed one.
      std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : value;
      digits = Digits(magnitude, 10, false);
      if (value < 0)
        prefix += u'-';
      else if (spec.plus)
        prefix += u'+';
      else if (spec.space)
        prefix += u' ';
      break;
    }
    case u'u':
      // Negative arguments print as their 32-bit pattern, as with an unsigned int.
      digits = Digits(value < 0 ? static_cast<std::uint32_t>(value) : value, 10, false);
      break;
    case u'x':
    case u'X':
      digits = Digits(value < 0 ? static_cast<std::uint32_t>(value) : value, 16,
                      spec.conversion == u'X');
      if (spec.alternate && value != 0) {
        prefix += u'0';
        prefix += spec.conversion;
      }
      break;
    case u'c':
      // A character skips precision and zero filling; Pad still applies the width.
      return std::u16string(1, static_cast<char16_t>(value));
  }
  if (spec.precision != std::u16string::npos) {
    // As in printf, a zero with precision 0 has no digits, though a sign stays.
    if (spec.precision == 0 && value == 0) digits.clear();
    if (digits.size() < spec.precision) digits.insert(0, spec.precision - digits.size(), u'0');
  } else if (spec.zero && !spec.left && prefix.size() + digits.size() < spec.width) {
    // Zeros go between sign and digits: "%05d" with -42 has prefix "-" and digits "42", so 5 - 1 -
    // 2 = 2 zeros give "-0042". A given precision turns this off.
    digits.insert(0, spec.width - prefix.size() - digits.size(), u'0');
  }
  return prefix + digits;
}

void Pad(std::u16string& out, std::u16string field, const Spec& spec) {
  if (field.size() < spec.width) {
    std::u16string padding(spec.width - field.size(), u' ');
    field = spec.left ? field + padding : padding + field;
  }
  out += field;
}

}  // namespace

std::u16string FormatText(std::u16string_view format, std::initializer_list<FormatArg> args,
                          std::size_t maxLength) {
  std::u16string out;
  const FormatArg* next = args.begin();
  std::size_t i = 0;
  while (i < format.size() && out.size() < maxLength) {
    char16_t c = format[i++];
    if (c != u'%') {
      out += c;
      continue;
    }
    Spec spec;
    // Flags may come in any order. A 0 counts as a flag only here: "%010d" sets zero, then reads
    // width 10.
    for (; i < format.size(); ++i) {
      char16_t flag = format[i];
      if (flag == u'-')
        spec.left = true;
      else if (flag == u'0')
        spec.zero = true;
      else if (flag == u'+')
        spec.plus = true;
      else if (flag == u' ')
        spec.space = true;
      else if (flag == u'#')
        spec.alternate = true;
      else
        break;
    }
    while (i < format.size() && format[i] >= u'0' && format[i] <= u'9')
      spec.width = spec.width * 10 + (format[i++] - u'0');
    if (i < format.size() && format[i] == u'.') {
      // A point without digits means precision 0.
      spec.precision = 0;
      while (++i < format.size() && format[i] >= u'0' && format[i] <= u'9')
        spec.precision = spec.precision * 10 + (format[i] - u'0');
    }
    while (i < format.size() && (format[i] == u'h' || format[i] == u'l')) ++i;
    if (i >= format.size()) break;
    spec.conversion = format[i++];
    if (spec.conversion == u'%') {
      out += u'%';
      continue;
    }
    if (next == args.end()) continue;
    // Taken before its type is checked, so a mismatch does not shift the later arguments.
    const FormatArg& arg = *next++;
    if (spec.conversion == u's' || spec.conversion == u'S') {
      if (arg.IsInteger()) continue;
      std::u16string_view text = arg.Text();
      // Without a precision the value is npos, which is never below the size, so nothing is cut.
      if (spec.precision < text.size()) text = text.substr(0, spec.precision);
      Pad(out, std::u16string(text), spec);
    } else if (arg.IsInteger()) {
      Pad(out, FormatInteger(spec, arg.Integer()), spec);
    }
  }
  // The loop checks the length only between steps, so one field may overshoot the limit.
  if (out.size() > maxLength) out.resize(maxLength);
  return out;
}

}  // namespace tovin
