/*
 * Keeps one decoder pointer for the whole program, null until set; each set replaces the last.
 */
#include "formats/PictureDecoder.h"

namespace tovin {

namespace {

PictureDecoder& Installed() {
  static PictureDecoder decoder = nullptr;
  return decoder;
}

}  // namespace

void SetPictureDecoder(PictureDecoder decoder) { Installed() = decoder; }

PictureDecoder InstalledPictureDecoder() { return Installed(); }

}  // namespace tovin
