/*
 * Builds the process-wide list of code pages once and answers lookups by index, number or name
 * from it. BuildList fills it from ICU, adds the built-in tables and UTF-8 where ICU gave no
 * entry, and sorts it; List() then holds it unchanged. The lookups by index go through CodePageAt
 * and turn its null for a bad index into a neutral answer of their own.
 */
#include "core/CodePages.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/BuiltinByteTables.h"
#include "core/CodePage.h"
#include "core/IcuDecoder.h"
#include "core/KnownCodePages.h"
#include "core/Utf8Decoder.h"

namespace tovin {
namespace {

constexpr int kDefaultNumber = 1251;

struct CodePageList {
  std::vector<std::unique_ptr<CodePage>> entries;
  int defaultIndex = -1;
};

// Gives the order that the binary search in FindCodePage depends on.
void SortByNumber(std::vector<std::unique_ptr<CodePage>>& entries) {
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a->Number() < b->Number(); });
}

// A linear scan, so it also works while BuildList has appended entries out of order.
CodePage* FindEntry(std::vector<std::unique_ptr<CodePage>>& entries, int number) {
  for (auto& entry : entries) {
    if (entry->Number() == number) return entry.get();
  }
  return nullptr;
}

// Every known code page ICU can decode; then the built-in tables, attached to their entries
// or standing in for a missing converter; and UTF-8 of our own if ICU has none.
CodePageList BuildList() {
  CodePageList list;
  for (const KnownCodePage& known : KnownCodePages()) {
    if (auto entry = OpenIcuCodePage(known.names, known.icuName)) {
      list.entries.push_back(std::move(entry));
    }
  }
  SortByNumber(list.entries);
  for (const BuiltinByteTable& table : BuiltinByteTables()) {
    CodePage* entry = FindEntry(list.entries, table.number);
    if (!entry) {
      // The number of each built-in table must be one that FindKnownCodePage finds, because the
      // names are read straight from its result.
      auto added = std::make_unique<CodePage>(FindKnownCodePage(table.number)->names, table.wide);
      entry = added.get();
      list.entries.push_back(std::move(added));
    }
    // Only the address is kept, so the built-in tables must outlive the list.
    entry->AttachBuiltin(&table);
  }
  if (!FindEntry(list.entries, 65001)) {
    list.entries.push_back(std::make_unique<CodePage>(FindKnownCodePage(65001)->names,
                                                      std::make_unique<Utf8Decoder>()));
  }
  // Sorted again for the entries appended above. The default index is looked up only after this,
  // because sorting shifts positions.
  SortByNumber(list.entries);
  CodePage* defaultEntry = FindEntry(list.entries, kDefaultNumber);
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    if (list.entries[i].get() == defaultEntry) list.defaultIndex = static_cast<int>(i);
  }
  return list;
}

const CodePageList& List() {
  // A local static is built on the first call, so code that runs before main also gets a complete
  // list.
  static const CodePageList list = BuildList();
  return list;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  // An empty name stands for an absent one; without this test an empty search would match the
  // first entry that lacks a second name.
  if (a.empty() || b.empty()) return false;
  UErrorCode status = U_ZERO_ERROR;
  return u_strCaseCompare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                          static_cast<int32_t>(b.size()), U_FOLD_CASE_DEFAULT, &status) == 0 &&
         U_SUCCESS(status);
}

// Built before main, so that the list is ready before any file is opened.
const bool kBuiltAtStartup = (List(), true);

}  // namespace

int CodePageCount() { return static_cast<int>(List().entries.size()); }

const CodePage* CodePageAt(int index) {
  const auto& entries = List().entries;
  if (index < 0 || index >= static_cast<int>(entries.size())) return nullptr;
  return entries[static_cast<std::size_t>(index)].get();
}

std::optional<std::u16string_view> CodePageName(int index) {
  const CodePage* entry = CodePageAt(index);
  if (!entry) return std::nullopt;
  return entry->DisplayName();
}

int CodePageNumber(int index) {
  const CodePage* entry = CodePageAt(index);
  return entry ? entry->Number() : kDefaultNumber;
}

int FindCodePage(int number) {
  const auto& entries = List().entries;
  auto it = std::lower_bound(entries.begin(), entries.end(), number,
                             [](const auto& entry, int n) { return entry->Number() < n; });
  // lower_bound gives the first entry not below the number, which may be a neighbour: if 1253 is
  // missing, the search stops at the next higher number and the answer is -1.
  if (it == entries.end() || (*it)->Number() != number) return -1;
  return static_cast<int>(it - entries.begin());
}

int FindCodePageByName(std::u16string_view name) {
  const auto& entries = List().entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const CodePage& entry = *entries[i];
    if (SameName(name, entry.DisplayName()) || SameName(name, entry.OtherName1()) ||
        SameName(name, entry.OtherName2())) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int DefaultCodePage() { return List().defaultIndex; }

std::size_t CountChars(int index, const char* bytes, std::size_t n) {
  const CodePage* entry = CodePageAt(index);
  return entry ? entry->CountChars(bytes, n) : 0;
}

std::size_t ConvertToWide(int index, const char* bytes, std::size_t n, char16_t* out,
                          std::size_t capacity) {
  const CodePage* entry = CodePageAt(index);
  return entry ? entry->Convert(bytes, n, out, capacity) : 0;
}

const ByteToWide* ByteTable(int index) {
  const CodePage* entry = CodePageAt(index);
  // The attached table sits beside the one Convert uses and does not replace it, so for an entry
  // that came from ICU this need not be the table DecodeTable gives.
  return entry && entry->Builtin() ? &entry->Builtin()->wide : nullptr;
}

const ByteToWide* DecodeTable(int index) {
  const CodePage* entry = CodePageAt(index);
  return entry ? entry->DecodeTable() : nullptr;
}

}  // namespace tovin
