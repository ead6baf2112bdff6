#pragma once
// The font registry shared by headless layout and the renderer, so both measure the same glyphs.
// Two fallback chains (regular and bold) of font files are searched per glyph with
// TTF_GlyphIsProvided32: the first face that has the glyph draws it, else the first face.
// Missing files are skipped; when no file opens at all, layout uses fixed estimates (0.55 em per
// Latin glyph, 1 em per wide glyph) and a warning is logged once.
//
// Faces are opened lazily at the sizes used (sizes are whole canvas units, clamped to
// 1..kMaxTextSize). Bold is the bold file where the chain has one, else synthesised; italic is
// always synthesised. Kerning is off, so a run's width is the sum of its glyph advances.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace platform::toolkit {

struct FontMetrics {
  float Ascent = 0;      // above the baseline
  float Descent = 0;     // below the baseline, positive
  float LineHeight = 0;  // baseline to baseline
};

class FontRegistry {
public:
  static FontRegistry& Default();
  // DejaVu Sans then WenQuanYi Micro Hei (regular), DejaVu Sans Bold then WenQuanYi (bold).
  static std::vector<std::string> DefaultRegularChain();
  static std::vector<std::string> DefaultBoldChain();

  FontRegistry();
  ~FontRegistry();
  FontRegistry(const FontRegistry&) = delete;
  FontRegistry& operator=(const FontRegistry&) = delete;

  // Replaces the chains (files tried in order); closes every open font and clears the caches.
  // Fonts handed out before are invalid afterwards.
  void SetSearchList(std::vector<std::string> regular, std::vector<std::string> bold);

  bool HasRealFonts();
  int FaceCount() const { return static_cast<int>(_faces.size()); }
  const std::string& FacePath(int face) const;

  // The face for a glyph; -1 when no font file could be opened (fixed estimates).
  int FaceFor(char32_t codepoint, bool bold);
  // Horizontal advance of one glyph at this size and style (cached).
  float Advance(int face, int size, bool bold, bool italic, char32_t codepoint);
  FontMetrics Metrics(int face, int size);
  // For the renderer: the open font at this size with the style set (TTF_STYLE_BOLD only when the
  // face is not itself bold; TTF_STYLE_ITALIC for italic). Owned by the registry: do not change
  // its size or style, do not close it. nullptr for face -1 or a file that stopped opening.
  TTF_Font* Font(int face, int size, bool bold, bool italic);

  static int ClampSize(float size);

private:
  struct Face {
    std::string path;
    bool boldFile = false;
    bool loadFailed = false;
  };
  void EnsureOpened();
  TTF_Font* Open(int face, int size, int style);

  std::vector<std::string> _regular, _bold;
  std::vector<Face> _faces;
  std::vector<int> _regularChain, _boldChain;  // face indices
  bool _opened = false;
  bool _warned = false;
  bool _ttfInit = false;
  std::unordered_map<std::uint64_t, TTF_Font*> _fonts;     // (face, size, style)
  std::unordered_map<std::uint64_t, float> _advances;      // (face, size, style, codepoint)
  std::unordered_map<std::uint64_t, int> _faceForGlyph;    // (bold, codepoint)
};

}  // namespace platform::toolkit
