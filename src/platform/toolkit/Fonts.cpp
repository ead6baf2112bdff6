/*
 * Picks a font face for each character and measures it, opening font files through SDL_ttf as they
 * are needed. The first query runs EnsureOpened, which turns the two file lists into chains of
 * face indices; FaceFor then walks a chain, and Advance, Metrics and Font use the index it
 * returns. Fonts, advances and face choices are cached by packed integer keys, and all of these
 * depend on the face indices, so SetSearchList drops them together. When nothing can be opened,
 * FaceFor returns -1 and measuring falls back to estimates based on size.
 */
#include "platform/toolkit/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/base/Log.h"
#include "platform/toolkit/TextMarkup.h"

namespace platform::toolkit {

namespace {
// Packs style into the low 8 bits, size above it and face from bit 40: face 1 at size 16 with
// style 0 gives (1 << 40) | 4096. Size and face must not be negative, or the fields would overlap.
std::uint64_t FontKey(int face, int size, int style) {
  return (static_cast<std::uint64_t>(face) << 40) | (static_cast<std::uint64_t>(size) << 8) |
         static_cast<std::uint64_t>(style);
}

// East Asian wide ranges for the fixed-width estimate.
bool IsWide(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0x20000 && cp <= 0x3FFFD);
}
}  // namespace

FontRegistry& FontRegistry::Default() {
  static FontRegistry registry;
  return registry;
}

std::vector<std::string> FontRegistry::DefaultRegularChain() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
}

std::vector<std::string> FontRegistry::DefaultBoldChain() {
  return {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
}

FontRegistry::FontRegistry() : _regular(DefaultRegularChain()), _bold(DefaultBoldChain()) {}

FontRegistry::~FontRegistry() {
  // Fonts have to be closed before TTF_Quit, which shuts down the library they belong to.
  for (auto& [key, font] : _fonts) TTF_CloseFont(font);
  _fonts.clear();
  if (_ttfInit) TTF_Quit();
}

// Face indices are positions in _faces, so any cache entry kept across this call could refer to a
// different file. SDL_ttf stays started; only the chains are rebuilt, at the next query.
void FontRegistry::SetSearchList(std::vector<std::string> regular, std::vector<std::string> bold) {
  for (auto& [key, font] : _fonts) TTF_CloseFont(font);
  _fonts.clear();
  _advances.clear();
  _faceForGlyph.clear();
  _faces.clear();
  _regularChain.clear();
  _boldChain.clear();
  _regular = std::move(regular);
  _bold = std::move(bold);
  _opened = false;
  _warned = false;
}

int FontRegistry::ClampSize(float size) {
  // lround has no defined result for NaN or infinity, so these become size 1. Otherwise 15.5 gives
  // 16, and zero or negative sizes give 1.
  if (!std::isfinite(size)) return 1;
  return std::clamp(static_cast<int>(std::lround(size)), 1, static_cast<int>(kMaxTextSize));
}

void FontRegistry::EnsureOpened() {
  if (_opened) return;
  // Set before the work, so a failed start is not retried on every query; SetSearchList is what
  // allows another attempt.
  _opened = true;
  if (!_ttfInit) {
    if (TTF_Init() != 0) {
      Log::Warning("toolkit: SDL_ttf failed to start (", TTF_GetError(), "); text uses fixed-width estimates");
      _warned = true;
      return;
    }
    _ttfInit = true;
  }
  // One face per distinct file; a file in both chains is shared (its bold is synthesised).
  auto addChain = [&](const std::vector<std::string>& files, bool boldChain, std::vector<int>& chain) {
    for (const std::string& path : files) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(path, ec)) continue;
      auto it = std::find_if(_faces.begin(), _faces.end(), [&](const Face& f) { return f.path == path; });
      int index;
      if (it == _faces.end()) {
        // Marked bold only if the regular list lacks the file. A shared file must stay unmarked,
        // or Font would skip the synthetic bold and its bold text would look regular.
        bool boldFile = boldChain && std::find(_regular.begin(), _regular.end(), path) == _regular.end();
        _faces.push_back({path, boldFile, false});
        index = static_cast<int>(_faces.size()) - 1;
      } else {
        index = static_cast<int>(it - _faces.begin());
      }
      // Probe once so an unreadable file drops out of the chain now, not per glyph.
      if (!Open(index, 16, TTF_STYLE_NORMAL)) continue;
      chain.push_back(index);
    }
  };
  // With the default lists and all files readable, the faces are 0 for DejaVu Sans, 1 for the
  // shared WenQuanYi file and 2 for DejaVu Sans Bold. The regular chain is then {0, 1} and the
  // bold chain {2, 1}.
  addChain(_regular, false, _regularChain);
  addChain(_bold, true, _boldChain);
  if (_boldChain.empty()) _boldChain = _regularChain;
  if (_regularChain.empty() && !_warned) {
    _warned = true;
    Log::Warning("toolkit: no font file found in the search list; text uses fixed-width estimates");
  }
}

bool FontRegistry::HasRealFonts() {
  EnsureOpened();
  return !_regularChain.empty();
}

const std::string& FontRegistry::FacePath(int face) const {
  static const std::string none;
  return face >= 0 && face < FaceCount() ? _faces[face].path : none;
}

TTF_Font* FontRegistry::Open(int face, int size, int style) {
  // loadFailed is tested before the cache, so one failed open at any size retires the face until
  // the search list is replaced. The warning is therefore logged once per face.
  if (face < 0 || face >= FaceCount() || _faces[face].loadFailed) return nullptr;
  std::uint64_t key = FontKey(face, size, style);
  if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
  TTF_Font* font = TTF_OpenFontIndex(_faces[face].path.c_str(), size, 0);
  if (!font) {
    Log::Warning("toolkit: cannot open font ", _faces[face].path, ": ", TTF_GetError());
    _faces[face].loadFailed = true;
    return nullptr;
  }
  TTF_SetFontKerning(font, 0);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  // Each style has its own cached font object, so the style is set once here and never switched on
  // a font in use.
  TTF_SetFontStyle(font, style);
  _fonts.emplace(key, font);
  return font;
}

TTF_Font* FontRegistry::Font(int face, int size, bool bold, bool italic) {
  EnsureOpened();
  if (face < 0 || face >= FaceCount()) return nullptr;
  int style = TTF_STYLE_NORMAL;
  if (bold && !_faces[face].boldFile) style |= TTF_STYLE_BOLD;
  if (italic) style |= TTF_STYLE_ITALIC;
  return Open(face, ClampSize(static_cast<float>(size)), style);
}

// Bold goes in bit 32 of the key, clear of the code point, because the two chains can choose
// different faces. A character missing from the first file but present in the second gets the
// second face. If no file has it, the first face is chosen, and that answer is cached as well.
int FontRegistry::FaceFor(char32_t codepoint, bool bold) {
  EnsureOpened();
  const std::vector<int>& chain = bold ? _boldChain : _regularChain;
  if (chain.empty()) return -1;
  std::uint64_t key = (static_cast<std::uint64_t>(bold) << 32) | codepoint;
  if (auto it = _faceForGlyph.find(key); it != _faceForGlyph.end()) return it->second;
  int chosen = chain.front();
  for (int face : chain) {
    // Whether a glyph exists does not depend on size, so this reuses the size 16 font opened by
    // the probe in EnsureOpened.
    TTF_Font* probe = Open(face, 16, TTF_STYLE_NORMAL);
    if (probe && TTF_GlyphIsProvided32(probe, codepoint)) {
      chosen = face;
      break;
    }
  }
  _faceForGlyph.emplace(key, chosen);
  return chosen;
}

float FontRegistry::Advance(int face, int size, bool bold, bool italic, char32_t codepoint) {
  size = ClampSize(static_cast<float>(size));
  // Returns before the key is built, since a negative face would not pack properly. At size 20 the
  // estimate is 11 for a narrow character and 20 for a wide one.
  if (face < 0) return size * (IsWide(codepoint) ? 1.0f : 0.55f);
  // face (any) | style (2 bits) | size (9 bits) | code point (21 bits)
  std::uint64_t key = (static_cast<std::uint64_t>(face) << 32) | (static_cast<std::uint64_t>((bold ? 1 : 0) | (italic ? 2 : 0)) << 30) |
                      (static_cast<std::uint64_t>(size) << 21) | (codepoint & 0x1FFFFF);
  if (auto it = _advances.find(key); it != _advances.end()) return it->second;
  // The estimate stands if the font or its glyph metrics are unavailable, and it is cached like a
  // measured value.
  float advance = size * (IsWide(codepoint) ? 1.0f : 0.55f);
  if (TTF_Font* font = Font(face, size, bold, italic)) {
    int minx, maxx, miny, maxy, adv;
    if (TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &adv) == 0) advance = static_cast<float>(adv);
  }
  _advances.emplace(key, advance);
  return advance;
}

FontMetrics FontRegistry::Metrics(int face, int size) {
  size = ClampSize(static_cast<float>(size));
  if (TTF_Font* font = face >= 0 ? Font(face, size, false, false) : nullptr) {
    // SDL_ttf reports the descent as a negative number below the baseline, so it is negated to fit
    // FontMetrics.
    return {static_cast<float>(TTF_FontAscent(font)), static_cast<float>(-TTF_FontDescent(font)),
            static_cast<float>(TTF_FontLineSkip(font))};
  }
  // Estimate without a font: size 20 gives ascent 16, descent 4 and line height 24.
  return {size * 0.8f, size * 0.2f, size * 1.2f};
}

}  // namespace platform::toolkit
