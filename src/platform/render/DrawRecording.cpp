/*
 * Walks a list of stored draw calls and issues each one to SDL in its original order, so clip
 * changes apply to just the calls that follow them.
 */
#include "platform/render/DrawRecording.h"

namespace platform::render {

void Replay(SDL_Renderer* renderer, const DrawRecording& calls) {
  for (const DrawCall& call : calls) {
    switch (call.Type) {
      case DrawCall::Kind::Geometry:
        SDL_RenderGeometry(renderer, call.Texture, call.Vertices.data(), static_cast<int>(call.Vertices.size()),
                           call.Indices.data(), static_cast<int>(call.Indices.size()));
        break;
      case DrawCall::Kind::Clip:
        SDL_RenderSetClipRect(renderer, &call.ClipRect);
        break;
      case DrawCall::Kind::NoClip:
        SDL_RenderSetClipRect(renderer, nullptr);
        break;
      case DrawCall::Kind::Copy:
        // Colour and alpha modulation belong to the texture, not to the call, so they are set for
        // this copy and put back to 255 afterwards; otherwise later uses of the texture would be
        // tinted too.
        SDL_SetTextureColorMod(call.Texture, call.Color.r, call.Color.g, call.Color.b);
        SDL_SetTextureAlphaMod(call.Texture, call.Color.a);
        SDL_RenderCopyF(renderer, call.Texture, nullptr, &call.Area);
        SDL_SetTextureColorMod(call.Texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(call.Texture, 255);
        break;
      case DrawCall::Kind::Fill:
        // Without blend mode the fill would ignore the alpha in its colour.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, call.Color.r, call.Color.g, call.Color.b, call.Color.a);
        SDL_RenderFillRectF(renderer, &call.Area);
        break;
    }
  }
}

}  // namespace platform::render
