#include "formats/markup/RowParser.h"

#include <algorithm>
#include <climits>

namespace tovin {

namespace {

constexpr int kMaxBounds = 8;

bool IsSpace(char16_t c) { return c <= 0x20; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads decimal digits at pos, saturating instead of overflowing.
long long ReadDigits(std::u16string_view text, std::size_t& pos) {
  long long value = 0;
  for (; pos < text.size() && IsDigit(text[pos]); ++pos)
    value = value > INT_MAX ? value : value * 10 + (text[pos] - u'0');
  return value;
}

struct Bounds {
  int values[kMaxBounds] = {};
  int count = 0;
};

// The bounds between "%" and the conversion letter: signed numbers separated by commas.
Bounds ReadBounds(std::u16string_view pattern, std::size_t& p) {
  Bounds bounds;
  while (p < pattern.size()) {
    bool negative = false;
    bool any = false;
    for (; p < pattern.size() && (pattern[p] == u'-' || pattern[p] == u'+'); ++p) {
      negative = negative || pattern[p] == u'-';
      any = true;
    }
    if (p < pattern.size() && IsDigit(pattern[p])) any = true;
    long long value = ReadDigits(pattern, p);
    if (any && bounds.count < kMaxBounds)
      bounds.values[bounds.count++] = static_cast<int>(negative ? -value : value);
    if (p < pattern.size() && pattern[p] == u',') {
      ++p;
      continue;
    }
    break;
  }
  return bounds;
}

// Converts an integer at input[i]; false when there are no digits and no "*" default.
bool ConvertInteger(std::u16string_view input, std::size_t& i, const Bounds& bounds, int& out) {
  std::size_t start = i;
  bool negative = false;
  if (i < input.size() && (input[i] == u'-' || input[i] == u'+')) negative = input[i++] == u'-';
  if (i >= input.size() || !IsDigit(input[i])) {
    if (bounds.count == 3 && i < input.size() && input[i] == u'*') {
      ++i;
      out = bounds.values[2];
      return true;
    }
    i = start;
    return false;
  }
  long long value = ReadDigits(input, i);
  if (negative) value = -value;
  if (bounds.count < 2 || bounds.values[0] < bounds.values[1]) {
    if (bounds.count >= 1 && value < bounds.values[0]) value = bounds.values[0];
    if (bounds.count >= 2 && value > bounds.values[1]) value = bounds.values[1];
  }
  out = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
  return true;
}

void StoreText(const RowSlot* slot, std::u16string_view text, bool intoBuffer, int& fields) {
  if (!slot) return;
  if (!intoBuffer) {
    if (auto* target = std::get_if<std::u16string*>(slot)) {
      (*target)->assign(text);
      ++fields;
    }
    return;
  }
  if (auto* buffer = std::get_if<std::span<char16_t>>(slot); buffer && !buffer->empty()) {
    std::size_t n = std::min(text.size(), buffer->size() - 1);
    text.copy(buffer->data(), n);
    (*buffer)[n] = 0;
    ++fields;
  }
}

}  // namespace

RowMatch ParseRow(std::u16string_view input, std::u16string_view pattern,
                  std::span<const RowSlot> slots) {
  RowMatch match;
  std::size_t i = 0;
  std::size_t p = 0;
  std::size_t nextSlot = 0;
  auto take = [&]() -> const RowSlot* {
    return nextSlot < slots.size() ? &slots[nextSlot++] : nullptr;
  };
  auto finish = [&](int result) {
    match.result = result;
    match.consumed = i;
    return match;
  };
  while (p < pattern.size() && i < input.size()) {
    char16_t pc = pattern[p++];
    if (pc == u' ') {
      while (i < input.size() && IsSpace(input[i])) ++i;
      continue;
    }
    if (pc != u'%') {
      if (input[i] != pc) return finish(1);
      ++i;
      continue;
    }
    Bounds bounds = ReadBounds(pattern, p);
    if (p >= pattern.size()) return finish(-1);
    char16_t letter = pattern[p++];
    switch (letter) {
      case u'S':
      case u's':
      case u'T':
      case u't': {
        bool toSpace = letter == u'S' || letter == u's';
        std::size_t start = i;
        if (toSpace) {
          while (i < input.size() && !IsSpace(input[i])) ++i;
        } else {
          std::size_t end =
              p < pattern.size() ? input.find(pattern[p], i) : std::u16string_view::npos;
          i = end == std::u16string_view::npos ? input.size() : end;
        }
        StoreText(take(), input.substr(start, i - start), letter == u's' || letter == u't',
                  match.fields);
        break;
      }
      case u'c': {
        const RowSlot* slot = take();
        if (auto* target = slot ? std::get_if<char16_t*>(slot) : nullptr) {
          **target = input[i];
          ++match.fields;
        }
        ++i;
        break;
      }
      case u'd': {
        int value = 0;
        if (!ConvertInteger(input, i, bounds, value)) return finish(2);
        const RowSlot* slot = take();
        if (auto* target = slot ? std::get_if<int*>(slot) : nullptr) {
          **target = value;
          ++match.fields;
        }
        break;
      }
      default:
        return finish(-1);
    }
  }
  return finish(0);
}

}  // namespace tovin
