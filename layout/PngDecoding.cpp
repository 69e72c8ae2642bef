#include "layout/PngDecoding.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <memory>
#include <new>
#include <vector>

namespace tovin {

namespace {

// The most memory any chunk the decode keeps may take, and the most ancillary chunks kept: the
// only ancillary chunks kept are tRNS and bKGD, a few bytes each.
constexpr png_alloc_size_t kMaxChunkBytes = 4'000'000;
constexpr png_uint_32 kMaxKeptChunks = 100;

// Sets libpng's limits before the first chunk is read. Only the transparency and the
// background of the ancillary chunks are used; every other one, text, profiles and chunks
// libpng does not know, is skipped as it streams past. libpng would otherwise read a text
// chunk whole into memory before weighing its length against the chunk limit.
void SetLimits(png_structp png) {
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, kMaxKeptChunks);
  // A negative count ignores all of them but the critical chunks and tRNS.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  static const png_byte kBackground[] = "bKGD";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kBackground, 1);
}

// Everything a decode touches lives here, on the heap, so that the jump back from the library's
// error handler finds it intact and skips no destructor.
struct PngState {
  PngState(ImageBytes& bytes, const ImageRequest& request) : bytes(bytes), target(request) {}

  png_structp png = nullptr;
  png_infop info = nullptr;
  ImageBytes& bytes;
  ImageTarget target;
  std::vector<png_byte> row;
  // An interlaced picture, read whole before its rows go on.
  std::vector<png_byte> whole;
  std::size_t rowBytes = 0;
};

[[noreturn]] void JumpBack(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void Silent(png_structp, png_const_charp) {}

void ReadExactly(png_structp png, png_bytep out, png_size_t n) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  std::size_t got = 0;
  while (got < n) {
    const std::size_t part = std::min<std::size_t>(n - got, 1 << 30);
    const int read = state->bytes.Read(out + got, static_cast<int>(part));
    if (read <= 0) png_error(png, "Read Error");
    got += static_cast<std::size_t>(read);
  }
}

// The file's background colour in 8 bits per component, for the bit depth it was given in.
Colour FileBackground(const png_color_16& colour, int colourType, int bitDepth) {
  auto eight = [&](int value) {
    if (bitDepth == 16) return value >> 8;
    if (bitDepth < 8 && !(colourType & PNG_COLOR_MASK_PALETTE))
      return value * 255 / ((1 << bitDepth) - 1);
    return value & 0xFF;
  };
  if (!(colourType & PNG_COLOR_MASK_COLOR)) {
    const int grey = eight(colour.gray);
    return MakeColour(grey, grey, grey);
  }
  return MakeColour(eight(colour.red), eight(colour.green), eight(colour.blue));
}

void Decode(PngState& state, const ImageRequest& request) {
  png_structp png = state.png;
  png_infop info = state.info;
  if (setjmp(png_jmpbuf(png))) {
    // What an interlaced picture had decoded when the data broke off is still shown.
    for (std::size_t at = 0; at < state.whole.size(); at += state.rowBytes)
      state.target.AddRow(&state.whole[at]);
    return;
  }
  png_set_read_fn(png, &state, ReadExactly);
  SetLimits(png);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
  if (!ImageSizeAllowed(width, height, 4)) return;
  std::optional<Colour> background;
  png_color_16p fileBackground = nullptr;
  if (png_get_bKGD(png, info, &fileBackground) && fileBackground)
    background = FileBackground(*fileBackground, colourType, bitDepth);

  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_strip_16(png);
  if (bitDepth < 8) png_set_packing(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  const int passes = interlace != PNG_INTERLACE_NONE ? png_set_interlace_handling(png) : 1;
  png_read_update_info(png, info);
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  const int channels = png_get_channels(png, info);
  state.rowBytes = png_get_rowbytes(png, info);
  // After the expansions every row is 8-bit red, green, blue and perhaps alpha.
  if (bitDepth != 8 || (channels != 3 && channels != 4) ||
      state.rowBytes != static_cast<std::size_t>(channels) * width)
    return;
  const bool alpha = channels == 4;
  if (!alpha)
    background.reset();
  else if (!background)
    background = request.surface ? request.surface->BackColour() : request.backColour;
  if (!state.target.Begin({static_cast<int>(width), static_cast<int>(height)},
                          alpha ? background : std::nullopt))
    return;
  if (passes > 1) {
    state.whole.resize(state.rowBytes * height);
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, &state.whole[state.rowBytes * y], nullptr);
    png_read_end(png, nullptr);
    for (std::size_t at = 0; at < state.whole.size(); at += state.rowBytes)
      state.target.AddRow(&state.whole[at]);
    state.whole.clear();
    return;
  }
  state.row.resize(state.rowBytes);
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, state.row.data(), nullptr);
    state.target.AddRow(state.row.data());
  }
  png_read_end(png, nullptr);
}

}  // namespace

DecodedImage DecodePng(ImageBytes& bytes, const ImageRequest& request) {
  auto state = std::make_unique<PngState>(bytes, request);
  state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, Silent);
  if (!state->png) return {};
  state->info = png_create_info_struct(state->png);
  bool made = state->info != nullptr;
  try {
    if (made) Decode(*state, request);
  } catch (const std::bad_alloc&) {
    made = false;  // as when no bitmap can be made: the decode fails
  }
  png_destroy_read_struct(&state->png, state->info ? &state->info : nullptr, nullptr);
  if (!made) return {};
  return state->target.Finish();
}

}  // namespace tovin
