#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/DrawingSurface.h"

namespace tovin::testing {

// A drawing surface with fixed metrics that depend only on the font request, which records
// every call so that layout and painting can be checked exactly without fonts.
//
// Metrics of a font of character height h (FontRequest::height):
//   advance of every character  (7 * h + 6) / 12, plus 1 when bold   (h = 12: 7, bold 8)
//   ascent                      (10 * h + 6) / 12                    (h = 12: 10)
//   descent                     (3 * h + 6) / 12                     (h = 12: 3)
//   external leading            0                                    (line height 13 at 12)
// Face, italic, underline, escapement and quality change nothing measured. Before any font is
// selected the surface's default font is "System" at height 16, bold.
// Pixels per inch default to 96 and screen depth to 24; both can be set.
class RecordingSurface : public DrawingSurface {
 public:
  struct Call {
    // Every call records the request of the font selected at the time; the comments name what
    // else each kind records.
    enum class Kind {
      CreateFont,  // font (the request made)
      SelectFont,  // (the font now selected; the default font for nullptr)
      GetTextMetrics,
      SetTextColour,        // colour
      SetBackColour,        // colour
      SetOpaqueBackground,  // opaque
      SetPenColour,         // colour
      MeasureText,          // text, maxExtent
      TextOut,              // x, y, options, clip, text, advances, colour (text), back, opaque
      FillRect,             // rect, colour
      Polyline,             // points, colour (pen)
      CopyBitmap,           // sourceX, sourceY, x, y, width, height
    };
    Kind kind;
    FontRequest font;
    std::u16string text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int sourceX = 0;
    int sourceY = 0;
    int maxExtent = 0;
    unsigned options = 0;
    bool hasClip = false;
    Rect clip;
    Rect rect;
    std::vector<int> advances;
    std::vector<Point> points;
    Colour colour = 0;
    Colour back = 0;
    bool opaque = false;
  };

  static int Advance(const FontRequest& font) {
    return (7 * font.height + 6) / 12 + (font.Bold() ? 1 : 0);
  }
  static TextMetrics Metrics(const FontRequest& font);
  static FontRequest DefaultFont();

  std::unique_ptr<SurfaceFont> CreateFont(const FontRequest& request) override;
  const SurfaceFont* SelectFont(const SurfaceFont* font) override;
  TextMetrics GetTextMetrics() override;
  TextExtent MeasureText(std::u16string_view text, int maxExtent, std::span<int> extents) override;
  void SetTextColour(Colour colour) override;
  void SetBackColour(Colour colour) override;
  Colour BackColour() const override { return back_; }
  void SetOpaqueBackground(bool opaque) override;
  void SetPenColour(Colour colour) override;
  Colour PenColour() const override { return pen_; }
  void TextOut(int x, int y, unsigned options, const Rect* clip, std::u16string_view text,
               std::span<const int> advances) override;
  void FillRect(const Rect& rect, Colour colour) override;
  void Polyline(std::span<const Point> points) override;
  void CopyBitmap(const Bitmap& bitmap, int sourceX, int sourceY, int x, int y, int width,
                  int height) override;
  int PixelsPerInch() override { return pixelsPerInch; }
  int ScreenBitsPerPixel() override { return screenBitsPerPixel; }

  // The request of the selected font.
  const FontRequest& Current() const;
  // The recorded calls of one kind, in order.
  std::vector<Call> CallsOf(Call::Kind kind) const;
  // Every drawing call (TextOut, FillRect, Polyline, CopyBitmap) as one line of text each, for
  // readable comparisons: "text 10,20 o=2 clip=0,0,100,13 \"abc\" adv=7,7,7 fg=000000 bg=ffffff".
  std::vector<std::string> Drawing() const;
  void Forget() { calls.clear(); }

  std::vector<Call> calls;
  int pixelsPerInch = 96;
  int screenBitsPerPixel = 24;
  // When set, CreateFont fails for every request (as when a face cannot be made).
  bool failFonts = false;

 private:
  // Appends a call of this kind with the selected font's request.
  Call& Record(Call::Kind kind);

  const SurfaceFont* selected_ = nullptr;
  Colour text_ = 0;
  Colour back_ = 0xFFFFFF;
  Colour pen_ = 0;
  bool opaque_ = true;
};

}  // namespace tovin::testing
