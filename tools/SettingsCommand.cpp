#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Profile.h"
#include "platform/SettingsStore.h"
#include "platform/Utf.h"
#include "tools/StoreReading.h"
#include "tools/TextEscape.h"
#include "tools/ToolCommand.h"

namespace tovin::tool {

namespace {

// Numbers print as signed, so a stored 4294967295 shows as -1. Binary data, and a DWORD whose data
// does not read as a number, print as hex bytes.
std::string FormatValue(const StoredValue& value) {
  switch (value.type) {
    case ValueType::Dword:
      if (auto number = value.AsDword()) return std::to_string(static_cast<std::int32_t>(*number));
      break;
    case ValueType::String:
      return EscapeText(value.AsString().value_or(u""));
    case ValueType::Binary:
      break;
  }
  std::string hex;
  for (std::uint8_t byte : value.data) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

const char* TypeName(ValueType type) {
  switch (type) {
    case ValueType::Dword:
      return "DWORD";
    case ValueType::String:
      return "SZ";
    case ValueType::Binary:
      return "BINARY";
  }
  return "BINARY";
}

// A key path keeps its "\" separators; each name in it is escaped like any text.
std::string EscapeKeyPath(std::u16string_view key) {
  std::string path;
  std::size_t start = 0;
  while (true) {
    std::size_t end = key.find(u'\\', start);
    // For the last name end is npos; the count is then larger than what is left, and substr stops
    // at the end of the key.
    path += EscapeText(key.substr(start, end - start));
    if (end == std::u16string_view::npos) return path;
    path += '\\';
    start = end + 1;
  }
}

// Lists the key and everything below it, parents first. A stack rather than recursion, so that no
// depth of keys in a file can exhaust the stack.
void ListKey(SettingsStore& store, const std::u16string& top) {
  std::vector<std::u16string> pending{top};
  while (!pending.empty()) {
    std::u16string key = std::move(pending.back());
    pending.pop_back();
    std::string keyText = EscapeKeyPath(key);
    for (const StoredValue& value : store.Values(key)) {
      std::printf("%s\t%s\t%s\t%s\n", keyText.c_str(), EscapeText(value.name).c_str(),
                  TypeName(value.type), FormatValue(value).c_str());
    }
    std::vector<std::u16string> subkeys = store.Subkeys(key);
    // Pushed in reverse because the stack returns the last one first. With subkeys A and B, A is
    // popped first, and all that lies below A is listed before B.
    for (auto subkey = subkeys.rbegin(); subkey != subkeys.rend(); ++subkey)
      pending.push_back(key.empty() ? *subkey : key + u"\\" + *subkey);
  }
}

std::uint32_t ParseDword(const std::string& text) {
  try {
    std::size_t used = 0;
    // Base 0 lets the prefix choose: "0x10" is 16 and "010" is 8. Both signed and unsigned forms
    // fit the range, so "-1" and "4294967295" store the same value.
    long long number = std::stoll(text, &used, 0);
    if (used == text.size() && number >= INT32_MIN && number <= UINT32_MAX)
      return static_cast<std::uint32_t>(number);
  } catch (const std::exception&) {
  }
  throw UsageError("'" + text + "' is not a 32-bit number");
}

std::vector<std::uint8_t> ParseHex(const std::string& text) {
  // Checking all digits first means that stoi below cannot throw. Empty text passes and gives an
  // empty value; "0aff" gives the bytes 0a and ff.
  if (text.size() % 2 != 0 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    throw UsageError("'" + text + "' is not an even number of hex digits");
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < text.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

// A full key path begins with "Software\" (in any case, as keys are matched); any other key
// lies under the reader's own root, so that "Parameters" names the key the reader reads.
std::u16string ReaderKey(const std::string& arg) {
  std::u16string key = FromUtf8(arg);
  // Nine characters cover the prefix with its backslash, so "software" alone is still a key below
  // the root. Only this copy is lowered; the key is returned as typed.
  std::u16string head = key.substr(0, 9);
  for (char16_t& c : head)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  if (head == u"software\\") return key;
  const std::u16string& root = Profile::Application().Root();
  // An empty argument means the root itself, without a trailing backslash.
  return key.empty() ? root : root + u"\\" + key;
}

int SetValue(SettingsStore& store, const Arguments& args) {
  if (args.size() != 5) throw UsageError("settings --set needs KEY NAME TYPE VALUE");
  std::u16string key = ReaderKey(args[1]);
  if (!SettingsStore::IsValidKey(key))
    throw UsageError("key paths are at most 512 levels deep and 32767 characters long");
  std::u16string name = UnescapeText(args[2]);
  const std::string& type = args[3];
  bool ok = false;
  if (type == "DWORD")
    ok = store.WriteDword(key, name, ParseDword(args[4]));
  else if (type == "SZ")
    ok = store.WriteString(key, name, UnescapeText(args[4]));
  else if (type == "BINARY")
    ok = store.WriteBinary(key, name, ParseHex(args[4]));
  else
    throw UsageError("unknown type '" + type + "' (DWORD, SZ or BINARY)");
  // A write kept only in memory for this run is lost when the tool ends.
  if (ok && store.Durable()) return 0;
  std::fprintf(stderr, "tovin: could not write %s\\%s\n", args[1].c_str(), args[2].c_str());
  return 1;
}

int DeleteEntry(SettingsStore& store, const Arguments& args) {
  if (args.size() < 2 || args.size() > 3) throw UsageError("settings --delete needs KEY [NAME]");
  std::u16string key = ReaderKey(args[1]);
  bool ok = args.size() == 3 ? store.DeleteValue(key, UnescapeText(args[2])) : store.DeleteKey(key);
  if (ok && store.Durable()) return 0;
  std::fprintf(stderr, "tovin: %s %s%s%s\n",
               ok ? "could not store the deletion of" : "nothing to delete at", args[1].c_str(),
               args.size() == 3 ? "\\" : "", args.size() == 3 ? args[2].c_str() : "");
  return 1;
}

}  // namespace

int RunSettings(const Arguments& args) {
  if (!args.empty() && args[0] != "--set" && args[0] != "--delete")
    throw UsageError("unknown option '" + args[0] + "' for settings");
  // Listing only reads: it must leave the store as it is, even a damaged one.
  SettingsStore::ConfigureDefault(
      args.empty() ? SettingsStore::Access::ReadOnly : SettingsStore::Access::ReadWrite, 10000);
  SettingsStore& store = SettingsStore::Default();
  if (args.empty()) {
    if (!ReadableStore(store)) return 1;
    ListKey(store, u"");
    return 0;
  }
  return args[0] == "--set" ? SetValue(store, args) : DeleteEntry(store, args);
}

}  // namespace tovin::tool
