/*
 * Converts between Pixmaps and PNG bytes with SDL_image, working in memory. Saving encodes into a
 * string through a custom SDL stream and then writes that string to the file; loading reads the
 * file whole and decodes the bytes. Each SDL surface made on the way is freed before the function
 * that made it returns.
 */
#include "platform/render/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>

#include "platform/base/FileIO.h"
#include "platform/base/Log.h"

namespace platform::render {

namespace {

// The limit LoadPng hands to ReadWholeFile: 64 x 2^20 = 67,108,864 bytes.
constexpr std::size_t kMaxPngBytes = 64u << 20;

// The surface borrows the image's pixels without a copy, so the image must outlive it. The
// const_cast is there because SDL takes a plain pointer; the surface may only be read from.
SDL_Surface* WrapSurface(const Pixmap& image) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.Data()), image.Width(), image.Height(), 32,
                                            image.Pitch(), SDL_PIXELFORMAT_RGBA32);
}

// An SDL_RWops that appends whatever is written to a string.
SDL_RWops* StringWriter(std::string* out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = out;
  rw->size = [](SDL_RWops* ctx) -> Sint64 { return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size()); };
  // Writing is append-only, so the position is always the end. Asking for the current position
  // works, while seeking to an absolute offset reports failure.
  rw->seek = [](SDL_RWops* ctx, Sint64, int whence) -> Sint64 {
    auto* s = static_cast<std::string*>(ctx->hidden.unknown.data1);
    return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(s->size()) : -1;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(ctx->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
  };
  // Frees just the stream; the string belongs to the caller.
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  return rw;
}

}  // namespace

std::string EncodePng(const Pixmap& image) {
  std::string bytes;
  if (image.Empty()) return bytes;
  SDL_Surface* surface = WrapSurface(image);
  SDL_RWops* rw = surface ? StringWriter(&bytes) : nullptr;
  // The 1 makes SDL_image close the stream, on failure as well.
  if (!rw || IMG_SavePNG_RW(surface, rw, 1) != 0) {
    Log::Error("PNG encoding failed: ", IMG_GetError());
    // Drops partly written output, since an empty string is how callers recognise failure.
    bytes.clear();
  }
  if (surface) SDL_FreeSurface(surface);
  return bytes;
}

bool SavePng(const Pixmap& image, const std::filesystem::path& path) {
  std::string bytes = EncodePng(image);
  if (bytes.empty()) return false;
  if (!WriteFileAtomic(path, bytes)) {
    Log::Error("cannot write ", path.string());
    return false;
  }
  return true;
}

std::optional<Pixmap> DecodePng(std::string_view bytes) {
  // SDL takes the size as an int, so larger inputs are turned away before the cast.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = rw ? IMG_LoadTyped_RW(rw, 1, "PNG") : nullptr;
  if (!loaded) return std::nullopt;
  // A PNG may be stored as palette, grey or RGB; converting first gives the four bytes per pixel
  // that the row copy below expects.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return std::nullopt;
  Pixmap image(rgba->w, rgba->h);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(image.Data() + static_cast<std::size_t>(y) * image.Pitch(),
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch, image.Pitch());
  SDL_FreeSurface(rgba);
  return image;
}

std::optional<Pixmap> LoadPng(const std::filesystem::path& path) {
  std::optional<std::string> bytes = ReadWholeFile(path, kMaxPngBytes);
  if (!bytes) return std::nullopt;
  return DecodePng(*bytes);
}

}  // namespace platform::render
