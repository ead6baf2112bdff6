#pragma once
// SDL's software renderer draws a two-triangle rectangle as one blit, and picks the wrong source
// texels unless the triangles share the top-left to bottom-right diagonal. Quads are therefore
// emitted from the corner nearest the top-left (the fan 0-1-2, 0-2-3 then splits along that
// diagonal); any other renderer draws them the same either way.

namespace platform::render {

// The index (0..3) of the corner to start a quad's fan at; x and y are screen positions.
template <typename Point>
int FanStart(const Point (&corners)[4]) {
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (corners[i].x + corners[i].y < corners[best].x + corners[best].y) best = i;
  return best;
}

}  // namespace platform::render
