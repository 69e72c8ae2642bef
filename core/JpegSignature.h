#pragma once

#include <cstddef>
#include <cstdint>

namespace tovin {

// Whether bytes begin a JPEG picture: the start-of-image marker, then (after any fill bytes) a
// marker that may follow it: tables, a frame, an application segment or a comment. Writers put
// all sorts of segments first, so no particular one ("JFIF", "Exif") is asked for.
bool IsJpegStart(const std::uint8_t* bytes, std::size_t n);

}  // namespace tovin
