#pragma once

#include <hb.h>

#include <QChar>
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <span>
#include <string_view>
#include <vector>

namespace tovin {

// The script of the word as Qt divides text into items: characters of the common and inherited
// scripts and marks go with the letters before them, or the first letter after them. False for
// a word of two scripts or with characters Qt treats on its own (controls, ignorables).
bool ScriptOf(std::u16string_view word, QChar::Script& script);

// Shapes words of a script with HarfBuzz over the very face Qt chooses for the font and that
// script, with Qt's hinted advances and features, so that a word comes out as Qt would lay it
// out alone, without Qt's itemizing and line breaking for each. It answers only for words it
// shapes the same: every character from that face as Qt would take it (where that face is not
// the font's own, none the font's own has); and only for a face HarfBuzz reads as Qt does (no
// symbol map, no variations, no letter spacing).
class FaceShaper {
 public:
  FaceShaper(const QFont& font, QChar::Script script);
  ~FaceShaper();
  FaceShaper(const FaceShaper&) = delete;
  FaceShaper& operator=(const FaceShaper&) = delete;

  // The cumulative extents of a word of one direction, as Qt's cursor positions count them (a
  // character inside a cluster adds nothing, the letters of a ligature share it), and its glyphs
  // from its left edge and baseline; false where Qt must lay the word out.
  bool Shape(std::u16string_view word, bool rightToLeft, std::span<int> extents,
             QGlyphRun& glyphs) const;

  // What the face's HarfBuzz font asks of Qt: the glyph's advance in 26.6 pixels, kept, and
  // its extents; a character missing from the face (which Qt would find in another) is noted,
  // as is anything else Qt answers otherwise, and the word left to Qt.
  hb_position_t Advance(hb_codepoint_t glyph) const;
  void Extents(hb_codepoint_t glyph, hb_glyph_extents_t& extents) const;
  bool Nominal(hb_codepoint_t character, hb_codepoint_t& glyph) const;
  void Missed() const { missed_ = true; }

 private:
  // The script in HarfBuzz's terms, from a letter of the word that has it.
  hb_script_t ScriptInHarfBuzz(std::u16string_view word) const;

  QRawFont raw_;
  QRawFont primary_;  // the font's own face, where Qt takes the script's letters from another
  QChar::Script script_;
  mutable hb_script_t hb_script_ = HB_SCRIPT_INVALID;  // the same, from the first word
  bool kerning_ = false;
  hb_font_t* own_ = nullptr;   // HarfBuzz's own reading of the face
  hb_font_t* font_ = nullptr;  // the same with Qt's metrics, nullptr where the face is not fit
  hb_buffer_t* buffer_ = nullptr;
  mutable std::vector<hb_position_t> advances_;
  // What a word's shaping counts with, kept from word to word.
  mutable struct {
    std::vector<int> clusters;
    std::vector<hb_position_t> before;
    std::vector<bool> boundary;
    std::vector<unsigned char> attributes;
  } scratch_;
  mutable bool missed_ = false;
};

}  // namespace tovin
