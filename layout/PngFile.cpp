#include "layout/PngFile.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace tovin {

namespace {

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

const std::uint32_t* Row(const std::uint8_t* pixels, long stride, int y) {
  return reinterpret_cast<const std::uint32_t*>(pixels + static_cast<long>(y) * stride);
}

// Whether every pixel is a grey, red, green and blue alike, as on a page of black text on white.
bool AllGrey(const std::uint8_t* pixels, int width, int height, long stride) {
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = Row(pixels, stride, y);
    std::uint32_t colour = 0;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = row[x];
      colour |= ((p >> 16) ^ p) & 0xFF;
      colour |= ((p >> 8) ^ p) & 0xFF;
    }
    if (colour) return false;
  }
  return true;
}

// Runs the libpng steps; libpng reports its errors by jumping back to the setjmp here, so
// nothing with a destructor lives in this function. With grey, a row of a byte a pixel
// (holding width bytes) takes each row's grey on its way.
bool WriteRows(std::FILE* file, const std::uint8_t* pixels, int width, int height, long stride,
               std::uint8_t* grey) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  // A small match table: the compressor clears less of it each time its window moves on, which
  // costs more than the matches a large one finds on a page of text.
  png_set_compression_mem_level(png, 2);
  png_write_info(png, info);
  if (grey) {
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* row = Row(pixels, stride, y);
      for (int x = 0; x < width; ++x) grey[x] = static_cast<std::uint8_t>(row[x]);
      png_write_row(png, grey);
    }
  } else {
    // Each pixel is four bytes B, G, R, A on a little-endian machine, A, R, G, B on a big-endian
    // one: libpng drops the filler byte and, where needed, swaps blue and red.
    const std::uint32_t probe = 1;
    const bool little = *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
    png_set_filler(png, 0, little ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
    if (little) png_set_bgr(png);
    for (int y = 0; y < height; ++y)
      png_write_row(png, const_cast<png_bytep>(pixels + static_cast<long>(y) * stride));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const std::uint8_t* pixels, int width, int height,
              long stride) {
  std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  std::vector<std::uint8_t> grey;
  if (AllGrey(pixels, width, height, stride)) grey.resize(static_cast<std::size_t>(width));
  if (!WriteRows(file.get(), pixels, width, height, stride, grey.empty() ? nullptr : grey.data()))
    return false;
  return std::fclose(file.release()) == 0;
}

}  // namespace tovin
