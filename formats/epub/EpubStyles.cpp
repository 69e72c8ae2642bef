/*
 * Keeps one cascade of style sheets per spine member, while the parsed linked sheets and their
 * byte count live as long as the book. StartMember empties what belongs to a member; Link and the
 * style element calls then add sheets in document order, and the lookups declared in the header
 * read the result. A style element runs from StartStyleElement through Text to EndHidden, tied
 * together by the depth it opened at. Adopt merges the linked sheets of another reader of the same
 * book under the same byte budget.
 */
#include "formats/epub/EpubStyles.h"

#include <algorithm>

#include "formats/epub/EpubArchive.h"
#include "formats/epub/ResourceReader.h"
#include "formats/markup/SmallXml.h"

namespace tovin {

namespace {

// A type attribute, when there is one, says CSS.
bool IsCss(const char* type) {
  if (!type) return true;
  std::string lower(type);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "text/css";
}

}  // namespace

void EpubStyles::StartMember() {
  cascade_.Clear();
  ancestors_.Clear();
  own_.clear();
  gathered_.clear();
  gatherDepth_ = 0;
}

bool EpubStyles::Allow(std::size_t bytes) {
  // bookBytes_ stays at or below kMaxBookBytes, so this subtraction cannot wrap, where adding
  // bytes first might.
  if (bytes > kMaxBookBytes - bookBytes_) {
    budgetRefused_ = true;
    return false;
  }
  bookBytes_ += bytes;
  return true;
}

void EpubStyles::Link(std::string_view path, const char** attributes) {
  const char* rel = FindAttribute(attributes, "rel");
  const char* href = FindAttribute(attributes, "href");
  if (!rel || !href || !HasWord(rel, "stylesheet") || HasWord(rel, "alternate") ||
      !IsCss(FindAttribute(attributes, "type")))
    return;
  std::string target = ResolveHref(path, href, nullptr);
  if (target.empty()) return;
  auto found = linked_.find(target);
  if (found == linked_.end()) {
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<CssStyleSheet> sheet;
    if (files_.Read(target, CssStyleSheet::kMaxBytes, bytes) && Allow(bytes.size()))
      sheet = std::make_unique<CssStyleSheet>(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // A sheet that was unreadable or refused is recorded too, as null with 0 bytes, so later
    // members that link it do not read the file again.
    readOrder_.emplace_back(target, sheet ? bytes.size() : 0);
    found = linked_.emplace(std::move(target), std::move(sheet)).first;
  }
  cascade_.Add(found->second.get());
}

bool EpubStyles::Adopt(EpubStyles& part) {
  if (part.budgetRefused_) return false;
  // Counted in a local first: a false return from the loop leaves this reader's sheets and budget
  // as they were.
  std::size_t bytes = bookBytes_;
  for (const auto& [path, size] : part.readOrder_) {
    auto known = linked_.find(path);
    if (known != linked_.end()) {
      // A sheet read here is used as it was read, even one the budget left out.
      if ((known->second != nullptr) != (part.linked_[path] != nullptr)) return false;
      continue;
    }
    if (size > kMaxBookBytes - bytes) return false;
    bytes += size;
  }
  for (const auto& read : part.readOrder_)
    if (!linked_.contains(read.first))
      linked_.emplace(read.first, std::move(part.linked_[read.first]));
  bookBytes_ = bytes;
  return true;
}

void EpubStyles::StartStyleElement(const char** attributes, int depth) {
  if (gatherDepth_ == 0 && IsCss(FindAttribute(attributes, "type"))) gatherDepth_ = depth;
}

void EpubStyles::Text(std::string_view text) {
  if (gatherDepth_ == 0) return;
  // The min keeps the subtraction from wrapping; once the limit is reached room is 0 and further
  // text is dropped.
  std::size_t room =
      CssStyleSheet::kMaxBytes - std::min(gathered_.size(), CssStyleSheet::kMaxBytes);
  gathered_.append(text.substr(0, room));
}

void EpubStyles::EndHidden(int depth) {
  // Elements nested inside the style element end at other depths and do not finish the sheet.
  if (gatherDepth_ == 0 || depth != gatherDepth_) return;
  gatherDepth_ = 0;
  if (own_.size() < CssCascade::kMaxSheets) {
    own_.push_back(std::make_unique<CssStyleSheet>(gathered_));
    cascade_.Add(own_.back().get());
  }
  gathered_.clear();
}

}  // namespace tovin
