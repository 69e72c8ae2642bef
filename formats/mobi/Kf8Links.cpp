#include "formats/mobi/Kf8Links.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tovin {

namespace {

// Values longer than this are cut, as the books' readers cut them.
constexpr std::size_t kMaxValue = 150;

bool IsSpace(std::uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::size_t Find(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                 std::string_view needle) {
  if (from >= to || to - from < needle.size()) return std::string_view::npos;
  const void* at = memmem(bytes.data() + from, to - from, needle.data(), needle.size());
  return at ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(at) - bytes.data())
            : std::string_view::npos;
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

struct Edit {
  std::size_t from;
  std::size_t to;
  std::string with;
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

bool RewriteKf8Part(std::span<const std::uint8_t> part, Kf8PartKind kind, Kf8LinkTargets& targets,
                    std::string& out) {
  const std::uint8_t open = kind == Kf8PartKind::Style ? '{' : '<';
  const std::uint8_t close = kind == Kf8PartKind::Style ? '}' : '>';
  const std::size_t n = part.size();
  std::vector<Edit> edits;
  for (std::size_t tag = FindByte(part, 0, open); tag < n;) {
    const std::size_t end = FindByte(part, tag + 1, close);
    Edit link{n, n, {}};
    std::size_t kindle = Find(part, tag + 1, end, "kindle:");
    if (kindle != std::string_view::npos && kindle + 7 < n) {
      std::size_t stop = kindle;
      while (stop > tag && !IsSpace(part[stop]) && part[stop] != '<' && part[stop] != '=' &&
             part[stop] != '(')
        --stop;
      const bool url = part[stop] == '(';
      std::size_t from = stop + 1;
      std::size_t to = from;
      while (to < n && !IsSpace(part[to]) && part[to] != close && part[to] != ')' &&
             to - from < kMaxValue)
        ++to;
      if (to > from && to < n && part[to - 1] == '/' && part[to] == '>') --to;
      std::string_view value(reinterpret_cast<const char*>(part.data()) + from, to - from);
      if (std::string with = LinkOf(value, targets); !with.empty()) {
        if (url) with = with.substr(1, with.size() - 2);
        link = {from, to, std::move(with)};
      }
    }
    Edit aidEdit{n, n, {}};
    if (kind == Kf8PartKind::Markup) {
      for (std::size_t aid = Find(part, tag + 1, end, "aid=\""); aid != std::string_view::npos;
           aid = Find(part, aid + 1, end, "aid=\"")) {
        if (!IsSpace(part[aid - 1])) continue;
        std::size_t quote = FindByte(part, aid + 5, '"');
        if (quote >= end) break;
        // What lies in a link's value stays.
        if (aid < link.to && quote + 1 > link.from) break;
        aidEdit = {aid, quote + 1, {}};
        break;
      }
    }
    if (aidEdit.from < link.from) std::swap(aidEdit, link);
    for (Edit* edit : {&link, &aidEdit})
      if (edit->from < n) edits.push_back(std::move(*edit));
    tag = FindByte(part, end, open);
  }
  if (edits.empty()) return false;
  out.clear();
  out.reserve(n);
  std::size_t copied = 0;
  for (const Edit& edit : edits) {
    out.append(reinterpret_cast<const char*>(part.data()) + copied, edit.from - copied);
    out += edit.with;
    copied = edit.to;
  }
  out.append(reinterpret_cast<const char*>(part.data()) + copied, n - copied);
  return true;
}

Kf8Ids::Kf8Ids(std::span<const std::uint8_t> part) : part_(part) {
  char border = 0;
  std::size_t scanned = 0;
  for (std::size_t at = Find(part, 0, part.size(), "id="); at != std::string_view::npos;
       at = Find(part, at + 3, part.size(), "id=")) {
    for (std::size_t k = at; k > scanned; --k) {
      if (part[k - 1] == '<' || part[k - 1] == '>') {
        border = static_cast<char>(part[k - 1]);
        break;
      }
    }
    scanned = at;
    bool startsAttribute = at == 0 || part[at - 1] == '<' || IsSpace(part[at - 1]);
    candidates_.push_back({static_cast<std::uint32_t>(at), border, startsAttribute});
  }
}

std::string Kf8Ids::After(std::size_t offset) const {
  const std::size_t n = part_.size();
  std::size_t border = std::min(FindByte(part_, offset, '<'), FindByte(part_, offset, '>'));
  auto candidate = std::lower_bound(candidates_.begin(), candidates_.end(), offset,
                                    [](const Candidate& c, std::size_t at) { return c.at < at; });
  for (; candidate != candidates_.end() && candidate->at + 4 < n; ++candidate) {
    // Before the first tag mark after the offset, the search cannot tell text from a tag.
    char last = candidate->at < border ? 0 : candidate->border;
    if (last == '>') continue;
    if (candidate->at > offset && !candidate->startsAttribute) continue;
    std::size_t from = candidate->at + 3;
    const std::uint8_t quote = part_[from];
    if (quote != '"' && quote != '\'') continue;
    ++from;
    std::size_t to = from;
    while (to < n && to - from < kMaxValue && part_[to] != quote && part_[to] != '>') ++to;
    if (to < n && part_[to] == '>' && to > from && part_[to - 1] == '/') --to;
    return std::string(reinterpret_cast<const char*>(part_.data()) + from, to - from);
  }
  return {};
}

}  // namespace tovin
