#pragma once

#include <cstdint>
#include <string>

namespace tovin {

// Writes opaque pixels (32 bits each, 0xAARRGGBB in the machine's order, alpha ignored; rows
// stride bytes apart) as an 8-bit RGB PNG file, or an 8-bit grey one when every pixel is grey
// (the same pixels read back, from a third of the bytes). A page has long runs of one colour,
// so rows go unfiltered at the fastest deflate level: a few milliseconds a page, where adaptive
// filters at the default level take several times as long for a file a quarter smaller. False
// when the file cannot be written.
bool WritePng(const std::string& path, const std::uint8_t* pixels, int width, int height,
              long stride);

}  // namespace tovin
