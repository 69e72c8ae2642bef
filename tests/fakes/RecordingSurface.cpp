/*
 * Stands in for a real drawing surface by computing text sizes from the font request alone and
 * logging what is asked of it. Calls go through Record, which appends an entry stamped with the
 * font selected at that moment; the caller then fills in the arguments that matter for its kind.
 * Colours and background mode are also kept as state, so a later text or line call can store the
 * values in force when it was drawn. Tests read the log back through CallsOf as structures or
 * through Drawing as lines of text.
 */
#include "fakes/RecordingSurface.h"

#include <cstdio>

#include "platform/Utf.h"

namespace tovin::testing {

namespace {

// Adds nothing to its base; the distinct type is what lets SelectFont recognise fonts made by this
// surface.
class RecordingFont : public SurfaceFont {
 public:
  using SurfaceFont::SurfaceFont;
};

// Pads to at least six digits so that equal colours print alike: 255 becomes "0000ff".
std::string Hex(Colour colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%06x", static_cast<unsigned>(colour));
  return text;
}

std::string RectText(const Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// Puts the comma before every item but the first, so an empty list gives an empty string and there
// is no trailing comma.
template <typename T, typename F>
std::string Joined(const std::vector<T>& items, F text) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ",";
    out += text(items[i]);
  }
  return out;
}

}  // namespace

// Adding 6 before dividing by 12 rounds to the nearest whole unit. At height 16 the ascent is 166
// / 12 = 13 and the descent 54 / 12 = 4.
TextMetrics RecordingSurface::Metrics(const FontRequest& font) {
  return {(10 * font.height + 6) / 12, (3 * font.height + 6) / 12, 0};
}

FontRequest RecordingSurface::DefaultFont() {
  FontRequest font;
  font.face = u"System";
  font.height = 16;
  font.weight = 700;
  return font;
}

// The default is a static because a reference to it is returned, and it must outlive the call.
const FontRequest& RecordingSurface::Current() const {
  static const FontRequest defaultFont = DefaultFont();
  return selected_ ? selected_->Request() : defaultFont;
}

// The returned reference points into the calls vector, so it holds only until the next Record or
// Forget. The font is copied, which keeps the entry valid after the font object is gone.
RecordingSurface::Call& RecordingSurface::Record(Call::Kind kind) {
  Call& call = calls.emplace_back(Call{kind});
  call.font = Current();
  return call;
}

std::unique_ptr<SurfaceFont> RecordingSurface::CreateFont(const FontRequest& request) {
  // Replaces the selected font's request with the one being made. Recording comes before the
  // failure check, so refused requests show up in the log too.
  Record(Call::Kind::CreateFont).font = request;
  if (failFonts) return nullptr;
  return std::make_unique<RecordingFont>(request);
}

const SurfaceFont* RecordingSurface::SelectFont(const SurfaceFont* font) {
  const SurfaceFont* previous = selected_;
  // A font of another type leaves the selection alone and is not logged. Null passes this test and
  // brings back the default font.
  if (font && !dynamic_cast<const RecordingFont*>(font)) return previous;
  // Must come before Record, which reads the selection, so that the entry carries the new font.
  // The pointer is not owned: the font has to live for as long as it is selected.
  selected_ = font;
  Record(Call::Kind::SelectFont);
  return previous;
}

TextMetrics RecordingSurface::GetTextMetrics() {
  Record(Call::Kind::GetTextMetrics);
  return Metrics(Current());
}

TextExtent RecordingSurface::MeasureText(std::u16string_view text, int maxExtent,
                                         std::span<int> extents) {
  Call& call = Record(Call::Kind::MeasureText);
  call.text = std::u16string(text);
  call.maxExtent = maxExtent;

  const int advance = Advance(Current());
  TextExtent extent;
  extent.height = Metrics(Current()).Height();
  for (std::size_t i = 0; i < text.size(); ++i) {
    extent.width += advance;
    // Each slot receives the running width up to and including its character. The span may be
    // shorter than the text, or empty, and the rest is then not stored.
    if (i < extents.size()) extents[i] = extent.width;
    // Fit grows only while every earlier character has fitted. With an advance of 7 and a limit of
    // 20, three characters reach 7, 14 and 21, so fit is 2 while the width still comes to 21.
    if (extent.width <= maxExtent && extent.fit == static_cast<int>(i)) ++extent.fit;
  }
  return extent;
}

void RecordingSurface::SetTextColour(Colour colour) {
  text_ = colour;
  Record(Call::Kind::SetTextColour).colour = colour;
}

void RecordingSurface::SetBackColour(Colour colour) {
  back_ = colour;
  Record(Call::Kind::SetBackColour).colour = colour;
}

void RecordingSurface::SetOpaqueBackground(bool opaque) {
  opaque_ = opaque;
  Record(Call::Kind::SetOpaqueBackground).opaque = opaque;
}

void RecordingSurface::SetPenColour(Colour colour) {
  pen_ = colour;
  Record(Call::Kind::SetPenColour).colour = colour;
}

void RecordingSurface::TextOut(int x, int y, unsigned options, const Rect* clip,
                               std::u16string_view text, std::span<const int> advances) {
  Call& call = Record(Call::Kind::TextOut);
  call.x = x;
  call.y = y;
  call.options = options;
  call.hasClip = clip != nullptr;
  // Without a clip the entry keeps its default rectangle, so hasClip has to be consulted first.
  if (clip) call.clip = *clip;
  call.text = std::u16string(text);
  call.advances.assign(advances.begin(), advances.end());
  call.colour = text_;
  call.back = back_;
  call.opaque = opaque_;
}

void RecordingSurface::FillRect(const Rect& rect, Colour colour) {
  Call& call = Record(Call::Kind::FillRect);
  call.rect = rect;
  call.colour = colour;
}

void RecordingSurface::Polyline(std::span<const Point> points) {
  Call& call = Record(Call::Kind::Polyline);
  call.points.assign(points.begin(), points.end());
  call.colour = pen_;
}

// The bitmap itself is not recorded, so a test can check where pixels were copied but not which
// ones.
void RecordingSurface::CopyBitmap(const Bitmap&, int sourceX, int sourceY, int x, int y, int width,
                                  int height) {
  Call& call = Record(Call::Kind::CopyBitmap);
  call.sourceX = sourceX;
  call.sourceY = sourceY;
  call.x = x;
  call.y = y;
  call.width = width;
  call.height = height;
}

std::vector<RecordingSurface::Call> RecordingSurface::CallsOf(Call::Kind kind) const {
  std::vector<Call> found;
  for (const Call& call : calls)
    if (call.kind == kind) found.push_back(call);
  return found;
}

std::vector<std::string> RecordingSurface::Drawing() const {
  std::vector<std::string> lines;
  for (const Call& call : calls) {
    switch (call.kind) {
      case Call::Kind::TextOut:
        lines.push_back("text " + std::to_string(call.x) + "," + std::to_string(call.y) +
                        " o=" + std::to_string(call.options) +
                        (call.hasClip ? " clip=" + RectText(call.clip) : std::string()) + " \"" +
                        ToUtf8(call.text) +
                        "\" adv=" + Joined(call.advances, [](int a) { return std::to_string(a); }) +
                        " fg=" + Hex(call.colour) + " bg=" + Hex(call.back));
        break;
      case Call::Kind::FillRect:
        lines.push_back("fill " + RectText(call.rect) + " " + Hex(call.colour));
        break;
      case Call::Kind::Polyline:
        lines.push_back(
            "line " +
            Joined(call.points,
                   [](Point p) { return std::to_string(p.x) + ":" + std::to_string(p.y); }) +
            " " + Hex(call.colour));
        break;
      case Call::Kind::CopyBitmap:
        lines.push_back("blit " + std::to_string(call.x) + "," + std::to_string(call.y) + " " +
                        std::to_string(call.width) + "x" + std::to_string(call.height) + " from " +
                        std::to_string(call.sourceX) + "," + std::to_string(call.sourceY));
        break;
      // Font, measuring and state calls give no line; the colours they set appear in the lines of
      // later drawing calls. The opaque flag is not printed and has to be read from the call.
      default:
        break;
    }
  }
  return lines;
}

}  // namespace tovin::testing
