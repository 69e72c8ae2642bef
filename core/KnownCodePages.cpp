/*
 * Maps code page numbers to their names and ICU converter names through one constant table.
 * KnownCodePages hands out the whole table and FindKnownCodePage searches the same storage by
 * number. The names and icuName of a row fit the two arguments of OpenIcuCodePage, which gives
 * nothing when ICU cannot open the name, so finding a row does not promise that its page can be
 * decoded. Rows must stay in ascending order of number because the lookup is a binary search; a
 * row out of place could hide itself or others.
 */
#include "core/KnownCodePages.h"

#include <algorithm>
#include <array>

namespace tovin {
namespace {

// ICU's canonical converter names, so that opening one never meets an ambiguous alias. The Mac
// Romanian, Ukrainian, Icelandic and Croatian pages and T.61 have no converter in ICU today;
// their names are the ones a later ICU would give them.
constexpr std::array<KnownCodePage, 53> kKnown = {{
    {{37, u"IBM EBCDIC - U.S./Canada", u"IBM037", u"cp037"}, "ibm-37_P100-1995"},
    {{437, u"OEM - United States", u"IBM437", u"cp437"}, "ibm-437_P100-1995"},
    {{500, u"IBM EBCDIC - International", u"IBM500", u"cp500"}, "ibm-500_P100-1995"},
    {{737, u"OEM - Greek 437G", u"", u""}, "ibm-737_P100-1997"},
    {{775, u"OEM - Baltic", u"IBM775", u"cp775"}, "ibm-775_P100-1996"},
    {{850, u"OEM - Multilingual Latin I", u"IBM850", u"cp850"}, "ibm-850_P100-1995"},
    {{852, u"OEM - Latin II", u"IBM852", u"cp852"}, "ibm-852_P100-1995"},
    {{855, u"OEM - Cyrillic", u"IBM855", u"cp855"}, "ibm-855_P100-1995"},
    {{857, u"OEM - Turkish", u"IBM857", u"cp857"}, "ibm-857_P100-1995"},
    {{860, u"OEM - Portuguese", u"IBM860", u"cp860"}, "ibm-860_P100-1995"},
    {{861, u"OEM - Icelandic", u"IBM861", u"cp861"}, "ibm-861_P100-1995"},
    {{863, u"OEM - Canadian French", u"IBM863", u"cp863"}, "ibm-863_P100-1995"},
    {{865, u"OEM - Nordic", u"IBM865", u"cp865"}, "ibm-865_P100-1995"},
    {{866, u"OEM - Russian", u"IBM866", u"cp866"}, "ibm-866_P100-1995"},
    {{869, u"OEM - Modern Greek", u"IBM869", u"cp869"}, "ibm-869_P100-1995"},
    {{874, u"ANSI/OEM - Thai", u"", u""}, "windows-874-2000"},
    {{875, u"IBM EBCDIC - Modern Greek", u"", u""}, "ibm-875_P100-1995"},
    {{932, u"ANSI/OEM - Japanese Shift-JIS", u"Shift_JIS", u""}, "ibm-943_P15A-2003"},
    {{936, u"ANSI/OEM - Simplified Chinese GBK", u"GBK", u""}, "windows-936-2000"},
    {{949, u"ANSI/OEM - Korean", u"", u""}, "windows-949-2000"},
    {{950, u"ANSI/OEM - Traditional Chinese Big5", u"Big5", u""}, "windows-950-2000"},
    {{1026, u"IBM EBCDIC - Turkish (Latin-5)", u"cp1026", u""}, "ibm-1026_P100-1995"},
    {{1250, u"ANSI - Central Europe", u"windows-1250", u""}, "ibm-5346_P100-1998"},
    {{1251, u"ANSI - Cyrillic", u"windows-1251", u""}, "ibm-5347_P100-1998"},
    {{1252, u"ANSI - Latin I", u"windows-1252", u"ISO-8859-1"}, "ibm-5348_P100-1997"},
    {{1253, u"ANSI - Greek", u"windows-1253", u""}, "ibm-5349_P100-1998"},
    {{1254, u"ANSI - Turkish", u"windows-1254", u""}, "ibm-5350_P100-1998"},
    {{1255, u"ANSI - Hebrew", u"windows-1255", u""}, "ibm-9447_P100-2002"},
    {{1256, u"ANSI - Arabic", u"windows-1256", u""}, "ibm-9448_X100-2005"},
    {{1257, u"ANSI - Baltic", u"windows-1257", u""}, "ibm-9449_P100-2002"},
    {{1258, u"ANSI/OEM - Viet Nam", u"windows-1258", u""}, "ibm-5354_P100-1998"},
    {{10000, u"MAC - Roman", u"", u""}, "macos-0_2-10.2"},
    {{10006, u"MAC - Greek I", u"", u""}, "macos-6_2-10.4"},
    {{10007, u"MAC - Cyrillic", u"", u""}, "macos-7_3-10.2"},
    {{10010, u"MAC - Romania", u"", u""}, "x-mac-romanian"},
    {{10017, u"MAC - Ukraine", u"", u""}, "x-mac-ukrainian"},
    {{10029, u"MAC - Latin II", u"", u""}, "macos-29-10.2"},
    {{10079, u"MAC - Icelandic", u"", u""}, "x-mac-icelandic"},
    {{10081, u"MAC - Turkish", u"", u""}, "macos-35-10.2"},
    {{10082, u"MAC - Croatia", u"", u""}, "x-mac-croatian"},
    {{20127, u"US-ASCII", u"", u""}, "US-ASCII"},
    {{20261, u"T.61", u"", u""}, "T.61-8bit"},
    {{20866, u"Russian - KOI8", u"koi8-r", u""}, "ibm-878_P100-1996"},
    {{21866, u"Ukrainian - KOI8-U", u"koi8-u", u""}, "ibm-1168_P100-2002"},
    {{28591, u"ISO 8859-1 Latin I", u"ISO-8859-1", u""}, "ISO-8859-1"},
    {{28592, u"ISO 8859-2 Central Europe", u"ISO-8859-2", u""}, "ibm-912_P100-1995"},
    {{28594, u"ISO 8859-4 Baltic", u"ISO-8859-4", u""}, "ibm-914_P100-1995"},
    {{28595, u"ISO 8859-5 Cyrillic", u"ISO-8859-5", u""}, "ibm-915_P100-1995"},
    {{28597, u"ISO 8859-7 Greek", u"ISO-8859-7", u""}, "ibm-9005_X110-2007"},
    {{28599, u"ISO 8859-9 Latin 5", u"ISO-8859-9", u""}, "ibm-920_P100-1995"},
    {{28605, u"ISO 8859-15 Latin 9", u"ISO-8859-15", u""}, "ibm-923_P100-1998"},
    {{65000, u"UTF-7", u"", u""}, "UTF-7"},
    {{65001, u"UTF-8", u"", u""}, "UTF-8"},
}};

}  // namespace

// The span views kKnown itself, which has static storage, so the span and pointers to its rows
// stay valid for the whole run and are not the caller's to free. Its length is the declared 53,
// not a count of the rows: adding a row means raising that number, and a number too large would
// compile and leave entries with a null icuName at the end, out of order.
std::span<const KnownCodePage> KnownCodePages() { return kKnown; }

// The number is matched against names.number, not against digits in the converter name: 932 finds
// the row whose converter is ibm-943_P15A-2003.
const KnownCodePage* FindKnownCodePage(int number) {
  // Stops at the first row whose number is not below the one asked for, which need not be equal:
  // 1000 stops at 1026, and 70000 runs past the last row.
  auto it =
      std::lower_bound(kKnown.begin(), kKnown.end(), number,
                       [](const KnownCodePage& known, int n) { return known.names.number < n; });
  // The end test must come first, since the end iterator cannot be dereferenced. The equality test
  // then turns a near miss, such as 1026 for 1000, into nullptr.
  return it != kKnown.end() && it->names.number == number ? &*it : nullptr;
}

}  // namespace tovin
