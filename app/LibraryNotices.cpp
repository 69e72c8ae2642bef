/*
 * Builds one text of library names, versions and licences. The version of libjpeg comes from its
 * header when the program is compiled, that of Qt from the caller, and the others from calls to
 * the libraries themselves. Each goes through Notice, and the joined UTF-8 text is converted at
 * the end.
 */
#include "app/LibraryNotices.h"

#include <expat.h>
#include <png.h>
#include <sqlite3.h>
#include <unicode/uversion.h>
#include <zlib.h>

#include <cstdio>

#include "platform/Utf.h"

// jpeglib.h needs the standard types declared first.
#include <jpeglib.h>

namespace tovin {

namespace {

#define TOVIN_TEXT(x) #x
// The extra step expands the argument before # quotes it; TOVIN_TEXT alone would give the macro's
// name instead of its value.
#define TOVIN_STRING(x) TOVIN_TEXT(x)

std::string IcuVersion() {
  UVersionInfo info;
  u_getVersion(info);
  // ICU sets this length as enough for any version text it writes, the end mark included.
  char text[U_MAX_VERSION_STRING_LENGTH];
  u_versionToString(info, text);
  return text;
}

// expat names itself in its version text.
std::string ExpatVersion() {
  const std::string text = XML_ExpatVersion();
  const std::string prefix = "expat_";
  // rfind from 0 tests only the start of the text: "expat_1.2.3" gives "1.2.3", and a text without
  // the prefix is kept whole.
  return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
}

std::string Notice(const std::string& name, const std::string& version,
                   const std::string& licence) {
  return name + " " + version + "\r\n" + licence;
}

}  // namespace

std::u16string LibraryNotices(const std::string& toolkitVersion) {
  const std::string notices[] = {
      Notice("Qt", toolkitVersion,
             "Copyright (C) The Qt Company Ltd. and other contributors. GNU Lesser General Public "
             "License version 3."),
      Notice("ICU", IcuVersion(),
             "Copyright (C) Unicode, Inc. and others. Unicode License (ICU License)."),
      Notice("SQLite", sqlite3_libversion(), "Public domain."),
      Notice("expat", ExpatVersion(),
             "Copyright (C) Thai Open Source Software Center Ltd, Clark Cooper and the Expat "
             "maintainers. MIT License."),
      Notice("zlib", zlibVersion(), "Copyright (C) Jean-loup Gailly and Mark Adler. zlib License."),
      Notice("libpng", png_get_libpng_ver(nullptr),
             "Copyright (C) the PNG Reference Library Authors. PNG Reference Library License "
             "version 2."),
#ifdef LIBJPEG_TURBO_VERSION
      Notice("libjpeg-turbo", TOVIN_STRING(LIBJPEG_TURBO_VERSION),
             "Copyright (C) the libjpeg-turbo Project, based on the Independent JPEG Group's "
             "software. IJG License, Modified BSD License and zlib License."),
#else
      Notice("libjpeg", TOVIN_STRING(JPEG_LIB_VERSION),
             "Copyright (C) the Independent JPEG Group. IJG License."),
#endif
  };
  std::string text;
  for (const std::string& notice : notices) {
    // A blank line goes between notices, with none before the first or after the last.
    if (!text.empty()) text += "\r\n\r\n";
    text += notice;
  }
  return FromUtf8(text);
}

}  // namespace tovin
