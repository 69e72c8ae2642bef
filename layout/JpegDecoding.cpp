#include "layout/JpegDecoding.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // before the library's header, which uses FILE
#include <memory>
#include <new>
#include <vector>

namespace tovin {

namespace {

constexpr int kChunk = 4096;
// Enough for every real picture; a file of more scans only costs time.
constexpr int kMaxScans = 500;
constexpr JOCTET kEndOfImage[2] = {0xFF, 0xD9};

// Everything a decode touches lives here, on the heap, so that the jump back from the library's
// error exit finds it intact and skips no destructor.
struct JpegState {
  JpegState(ImageBytes& bytes, const ImageRequest& request) : bytes(bytes), target(request) {}

  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_source_mgr source{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  ImageBytes& bytes;
  ImageTarget target;
  JOCTET chunk[kChunk];
  std::vector<JSAMPLE> row;
  // Four-ink rows turned to red, green and blue.
  std::vector<std::uint8_t> rgb;
  bool created = false;
};

JpegState& StateOf(j_decompress_ptr info) { return *static_cast<JpegState*>(info->client_data); }

void JumpBack(j_common_ptr info) {
  std::longjmp(static_cast<JpegState*>(info->client_data)->jump, 1);
}

void Silent(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}

// A stream that has no more bytes gives the end-of-image marker, so truncated files end cleanly.
boolean FillInput(j_decompress_ptr info) {
  JpegState& state = StateOf(info);
  const int n = state.bytes.Read(state.chunk, kChunk);
  if (n > 0) {
    state.source.next_input_byte = state.chunk;
    state.source.bytes_in_buffer = static_cast<std::size_t>(n);
  } else {
    state.source.next_input_byte = kEndOfImage;
    state.source.bytes_in_buffer = sizeof kEndOfImage;
  }
  return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& source = StateOf(info).source;
  while (count > static_cast<long>(source.bytes_in_buffer)) {
    count -= static_cast<long>(source.bytes_in_buffer);
    FillInput(info);
  }
  source.next_input_byte += count;
  source.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void LimitScans(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number > kMaxScans) JumpBack(common);
}

// a x b / 255, rounded.
std::uint8_t Darken(unsigned a, unsigned b) {
  return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// Cyan, magenta, yellow and black to red, green and blue. Adobe's programs, which mark their
// files with their own segment, store every ink inverted, as the light it leaves; other writers
// store the ink itself.
void InksToRgb(const JSAMPLE* inks, std::size_t pixels, bool inverted, std::uint8_t* rgb) {
  for (std::size_t i = 0; i < pixels; ++i, inks += 4, rgb += 3) {
    const unsigned flip = inverted ? 0 : 255;
    const unsigned black = inks[3] ^ flip;
    for (int c = 0; c < 3; ++c) rgb[c] = Darken(inks[c] ^ flip, black);
  }
}

// The decode proper; every object it makes is in state, and state outlives the jump.
void Decode(JpegState& state, const ImageRequest& request) {
  jpeg_decompress_struct& info = state.info;
  if (setjmp(state.jump)) return;
  jpeg_create_decompress(&info);
  state.created = true;
  info.client_data = &state;
  info.mem->max_memory_to_use = static_cast<long>(kMaxImageBytes);
  state.source = {nullptr, 0, InitSource, FillInput, SkipInput, jpeg_resync_to_restart, TermSource};
  info.src = &state.source;
  state.progress.progress_monitor = LimitScans;
  info.progress = &state.progress;
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return;
  // The library gives four-ink pictures only as inks.
  const bool inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  if (!ImageSizeAllowed(info.image_width, info.image_height, inks ? 4 : 3)) return;
  info.scale_num = 1;
  info.scale_denom = JpegScale(info.image_width, request.maxWidth);
  info.out_color_space = inks ? JCS_CMYK : JCS_RGB;
  jpeg_calc_output_dimensions(&info);
  const ImageSize decoded{static_cast<int>(info.output_width),
                          static_cast<int>(info.output_height)};
  if (!state.target.Begin(decoded, std::nullopt)) return;
  jpeg_start_decompress(&info);
  state.row.resize(static_cast<std::size_t>(info.output_components) * info.output_width);
  if (inks) state.rgb.resize(std::size_t{3} * info.output_width);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {state.row.data()};
    if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
    if (inks) {
      InksToRgb(state.row.data(), info.output_width, info.saw_Adobe_marker, state.rgb.data());
      state.target.AddRow(state.rgb.data());
    } else {
      state.target.AddRow(state.row.data());
    }
  }
  jpeg_finish_decompress(&info);
}

}  // namespace

unsigned JpegScale(unsigned imageWidth, int maxWidth) {
  const unsigned limit = static_cast<unsigned>(std::max(maxWidth, 1));
  unsigned scale = 1;
  while (scale < 8 && imageWidth / (2 * scale) >= limit) scale *= 2;
  return scale;
}

DecodedImage DecodeJpeg(ImageBytes& bytes, const ImageRequest& request) {
  auto state = std::make_unique<JpegState>(bytes, request);
  state->info.err = jpeg_std_error(&state->errors);
  state->errors.error_exit = JumpBack;
  state->errors.output_message = Silent;
  // The error exit needs the state before the decompressor exists.
  state->info.client_data = state.get();
  bool made = true;
  try {
    Decode(*state, request);
  } catch (const std::bad_alloc&) {
    made = false;  // as when no bitmap can be made: the decode fails
  }
  if (state->created) jpeg_destroy_decompress(&state->info);
  if (!made) return {};
  return state->target.Finish();
}

}  // namespace tovin
