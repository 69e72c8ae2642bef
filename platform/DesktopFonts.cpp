/*
 * Chooses the default serif and monospace families by asking fontconfig. The serif search tries
 * its preferred families by exact listing and falls back to the generic match, which the monospace
 * search uses directly. Each public function keeps its answer in a static local, so the lookup
 * runs on the first call and later calls return the same string.
 */
#include "platform/DesktopFonts.h"

#include <fontconfig/fontconfig.h>

#include <string>

#include "platform/Utf.h"

namespace tovin {

namespace {

// Lists fonts instead of matching one, since a match would answer with a substitute for a family
// that is not there.
bool Installed(FcConfig* config, const char* family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(config, pattern, objects);
  const bool found = fonts && fonts->nfont > 0;
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

std::string GenericMatch(FcConfig* config, const char* generic) {
  // The generic name itself is the answer when nothing matches.
  std::string family = generic;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(generic));
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
      family = reinterpret_cast<const char*>(name);
    // The name points into the match, so it is copied before this frees it.
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return family;
}

std::u16string FindSerifFace() {
  // The library's own configuration, which the painter's font lookups use as well: the files
  // are read once a process.
  FcConfig* config = FcConfigReference(nullptr);
  if (!config) return u"serif";
  std::string face;
  for (const char* family : {"DejaVu Serif", "Liberation Serif"}) {
    if (Installed(config, family)) {
      face = family;
      break;
    }
  }
  if (face.empty()) face = GenericMatch(config, "serif");
  // Gives back the reference taken above; the shared configuration itself lives on.
  FcConfigDestroy(config);
  return FromUtf8(face);
}

std::u16string FindMonospaceFace() {
  FcConfig* config = FcConfigReference(nullptr);
  if (!config) return u"monospace";
  const std::string face = GenericMatch(config, "monospace");
  FcConfigDestroy(config);
  return FromUtf8(face);
}

}  // namespace

const std::u16string& DesktopMonospaceFace() {
  static const std::u16string face = FindMonospaceFace();
  return face;
}

const std::u16string& DesktopSerifFace() {
  static const std::u16string face = FindSerifFace();
  return face;
}

}  // namespace tovin
