#include "formats/mobi/Kf8Links.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tovin {

namespace {

// Values longer than this are cut, as the books' readers cut them.
constexpr std::size_t kMaxValue = 150;
// Ids a place is looked for among before the first tag mark after it, one by one.
constexpr int kMaxUntold = 64;

bool IsSpace(std::uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::size_t Find(std::span<const std::uint8_t> bytes, std::size_t from, std::string_view needle) {
  if (from >= bytes.size() || bytes.size() - from < needle.size()) return std::string_view::npos;
  const void* at = memmem(bytes.data() + from, bytes.size() - from, needle.data(), needle.size());
  return at ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(at) - bytes.data())
            : std::string_view::npos;
}

// Where name and "=" stand first at or after from, found by its "=": a part holds thousands of
// attributes, and a search for the whole needle would set itself up again for each one.
std::size_t FindAttribute(std::span<const std::uint8_t> bytes, std::size_t from,
                          std::string_view name) {
  for (std::size_t at = from + name.size(); at < bytes.size(); ++at) {
    const void* sign = std::memchr(bytes.data() + at, '=', bytes.size() - at);
    if (!sign) break;
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(sign) - bytes.data());
    if (std::memcmp(bytes.data() + at - name.size(), name.data(), name.size()) == 0)
      return at - name.size();
  }
  return std::string_view::npos;
}

std::size_t FindByte(std::span<const std::uint8_t> bytes, std::size_t from, std::uint8_t c) {
  if (from >= bytes.size()) return bytes.size();
  const void* at = std::memchr(bytes.data() + from, c, bytes.size() - from);
  return at ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(at) - bytes.data())
            : bytes.size();
}

// The quoted name the link's value leads to, empty when it leads nowhere in the book.
std::string LinkOf(std::string_view value, Kf8LinkTargets& targets) {
  std::string target;
  if (std::size_t at = value.find("kindle:pos:fid:"); at != std::string_view::npos) {
    std::string_view link = value.substr(at);
    if (link.size() < 34 || link[19] != ':') return {};
    std::uint32_t fragment = 0;
    std::uint32_t offset = 0;
    if (!DecodeKf8Number(link.substr(15, 4), fragment) ||
        !DecodeKf8Number(link.substr(24, 10), offset))
      return {};
    target = targets.Position(fragment, offset);
  } else if (std::size_t at = value.find("kindle:flow:"); at != std::string_view::npos) {
    std::string_view link = value.substr(at);
    if (link.size() < 22 || link[16] != '?') return {};
    target = targets.Flow(link.substr(12, 4));
  } else if (std::size_t at = value.find("kindle:embed:"); at != std::string_view::npos) {
    std::string_view link = value.substr(at);
    std::uint32_t number = 0;
    if (link.size() < 17 || !DecodeKf8Number(link.substr(13, 4), number)) return {};
    target = targets.Embed(number);
  }
  if (target.empty()) return {};
  std::string quoted = "\"" + target + "\"";
  if (quoted.size() > kMaxValue) quoted.resize(kMaxValue);
  return quoted;
}

// Where the part's tag (or style block) around a place begins, npos when the place stands
// outside one, for places asked in the order they stand: each stretch is looked through once,
// however many places a hostile part holds.
class TagTracker {
 public:
  TagTracker(std::span<const std::uint8_t> part, std::uint8_t open, std::uint8_t close)
      : part_(part), open_(open), close_(close) {}
  std::size_t Around(std::size_t at) {
    for (std::size_t k = at; k > scanned_; --k) {
      if (part_[k - 1] == open_ || part_[k - 1] == close_) {
        tag_ = part_[k - 1] == open_ ? k - 1 : std::string_view::npos;
        break;
      }
    }
    scanned_ = std::max(scanned_, at);
    return tag_;
  }

 private:
  std::span<const std::uint8_t> part_;
  const std::uint8_t open_;
  const std::uint8_t close_;
  std::size_t scanned_ = 0;
  std::size_t tag_ = std::string_view::npos;
};

}  // namespace

bool DecodeKf8Number(std::string_view digits, std::uint32_t& value) {
  std::size_t first = digits.find_first_not_of('0');
  digits = first == std::string_view::npos ? std::string_view() : digits.substr(first);
  if (digits.size() > 6) return false;
  value = 0;
  for (char c : digits) {
    std::uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'V')
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    else
      return false;
    value = value * 32 + digit;
  }
  return true;
}

std::vector<Kf8Edit> FindKf8Edits(std::span<const std::uint8_t> part, Kf8PartKind kind,
                                  Kf8LinkTargets& targets) {
  const std::uint8_t open = kind == Kf8PartKind::Style ? '{' : '<';
  const std::uint8_t close = kind == Kf8PartKind::Style ? '}' : '>';
  const std::size_t n = part.size();
  const std::size_t none = std::string_view::npos;
  std::vector<Kf8Edit> edits;
  auto add = [&edits](Kf8Edit edit) {
    if (edits.empty() || edits.back().to <= edit.from) edits.push_back(std::move(edit));
  };
  // The links and the aid attributes, each in the order it stands: each tag's first.
  std::size_t kindle = Find(part, 0, "kindle:");
  std::size_t aid = kind == Kf8PartKind::Markup ? FindAttribute(part, 0, "aid") : none;
  std::size_t linkTag = none;
  std::size_t aidTag = none;
  TagTracker tags(part, open, close);
  while (kindle != none || aid != none) {
    if (kindle != none && (aid == none || kindle < aid)) {
      const std::size_t at = kindle;
      kindle = Find(part, at + 7, "kindle:");
      const std::size_t tag = tags.Around(at);
      if (tag == none || tag == linkTag || at + 7 >= n) continue;
      linkTag = tag;
      std::size_t stop = at;
      while (stop > tag && !IsSpace(part[stop]) && part[stop] != '<' && part[stop] != '=' &&
             part[stop] != '(')
        --stop;
      const bool url = part[stop] == '(';
      const std::size_t from = stop + 1;
      std::size_t to = from;
      while (to < n && !IsSpace(part[to]) && part[to] != close && part[to] != ')' &&
             to - from < kMaxValue)
        ++to;
      if (to > from && to < n && part[to - 1] == '/' && part[to] == '>') --to;
      std::string_view value(reinterpret_cast<const char*>(part.data()) + from, to - from);
      if (std::string with = LinkOf(value, targets); !with.empty())
        add({from, to, url ? with.substr(1, with.size() - 2) : std::move(with)});
    } else {
      const std::size_t at = aid;
      aid = FindAttribute(part, at + 1, "aid");
      const std::size_t tag = tags.Around(at);
      if (tag == none || tag == aidTag || !IsSpace(part[at - 1]) || at + 4 >= n ||
          part[at + 4] != '"')
        continue;
      const std::size_t quote = FindByte(part, at + 5, '"');
      if (quote >= FindByte(part, at, close)) continue;
      aidTag = tag;
      add({at, quote + 1, {}});
    }
  }
  return edits;
}

bool Kf8EditsFitInPlace(const std::vector<Kf8Edit>& edits) {
  std::ptrdiff_t grown = 0;
  for (const Kf8Edit& edit : edits) {
    grown += static_cast<std::ptrdiff_t>(edit.with.size()) -
             static_cast<std::ptrdiff_t>(edit.to - edit.from);
    if (grown > 0) return false;
  }
  return true;
}

std::size_t Kf8EditedSize(std::size_t size, const std::vector<Kf8Edit>& edits) {
  for (const Kf8Edit& edit : edits) size = size - (edit.to - edit.from) + edit.with.size();
  return size;
}

std::size_t ApplyKf8Edits(std::span<const std::uint8_t> part, const std::vector<Kf8Edit>& edits,
                          std::uint8_t* out) {
  std::size_t written = 0;
  std::size_t copied = 0;
  // Moves, not copies: out may be the part's own bytes.
  for (const Kf8Edit& edit : edits) {
    std::memmove(out + written, part.data() + copied, edit.from - copied);
    written += edit.from - copied;
    std::memcpy(out + written, edit.with.data(), edit.with.size());
    written += edit.with.size();
    copied = edit.to;
  }
  std::memmove(out + written, part.data() + copied, part.size() - copied);
  return written + part.size() - copied;
}

Kf8Ids::Kf8Ids(std::span<const std::uint8_t> part) : part_(part) {
  const std::size_t n = part.size();
  // Each of the two marks is looked for again only once the one found before is passed.
  std::size_t open = FindByte(part, 0, '<');
  std::size_t close = FindByte(part, 0, '>');
  while (open < n || close < n) {
    const std::size_t at = std::min(open, close);
    borders_.push_back(static_cast<std::uint32_t>(at));
    if (at == open) open = FindByte(part, at + 1, '<');
    if (at == close) close = FindByte(part, at + 1, '>');
  }
  for (std::size_t at = FindAttribute(part, 0, "id"); at != std::string_view::npos;
       at = FindAttribute(part, at + 3, "id")) {
    Candidate candidate{static_cast<std::uint32_t>(at)};
    // The last '<' or '>' before it: a '>' puts it in text.
    auto border = std::lower_bound(borders_.begin(), borders_.end(), at);
    candidate.inText = border != borders_.begin() && part[*(border - 1)] == '>';
    candidate.startsAttribute = at == 0 || part[at - 1] == '<' || IsSpace(part[at - 1]);
    const std::uint8_t quote = at + 3 < n ? part[at + 3] : 0;
    if (at + 4 < n && (quote == '"' || quote == '\'')) {
      std::size_t from = at + 4;
      std::size_t to = from;
      while (to < n && to - from < kMaxValue && part[to] != quote && part[to] != '>') ++to;
      if (to < n && part[to] == '>' && to > from && part[to - 1] == '/') --to;
      candidate.value = {static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to)};
      candidate.quoted = true;
    }
    candidates_.push_back(candidate);
  }
  // From each candidate on, the first that any search past a tag mark takes.
  nextTaken_.resize(candidates_.size() + 1, static_cast<std::uint32_t>(candidates_.size()));
  for (std::size_t k = candidates_.size(); k-- > 0;) {
    const Candidate& c = candidates_[k];
    nextTaken_[k] = !c.inText && c.startsAttribute && c.quoted ? static_cast<std::uint32_t>(k)
                                                               : nextTaken_[k + 1];
  }
}

std::string Kf8Ids::After(std::size_t offset) const {
  auto border = std::lower_bound(borders_.begin(), borders_.end(), offset);
  const std::size_t firstBorder = border == borders_.end() ? part_.size() : *border;
  std::size_t k = static_cast<std::size_t>(
      std::lower_bound(candidates_.begin(), candidates_.end(), offset,
                       [](const Candidate& c, std::size_t at) { return c.at < at; }) -
      candidates_.begin());
  auto value = [this](const Candidate& c) {
    return std::string(reinterpret_cast<const char*>(part_.data()) + c.value.first,
                       c.value.second - c.value.first);
  };
  // Before the first tag mark after the offset the search cannot tell text from a tag: a few
  // candidates there are looked at one by one.
  for (int looked = 0;
       k < candidates_.size() && candidates_[k].at < firstBorder && looked < kMaxUntold;
       ++k, ++looked) {
    const Candidate& c = candidates_[k];
    if (c.at + 4 >= part_.size()) return {};
    if ((c.at == offset || c.startsAttribute) && c.quoted) return value(c);
  }
  k = nextTaken_[static_cast<std::size_t>(
      std::lower_bound(candidates_.begin() + static_cast<std::ptrdiff_t>(k), candidates_.end(),
                       firstBorder, [](const Candidate& c, std::size_t at) { return c.at < at; }) -
      candidates_.begin())];
  if (k >= candidates_.size() || candidates_[k].at + 4 >= part_.size()) return {};
  return value(candidates_[k]);
}

}  // namespace tovin
