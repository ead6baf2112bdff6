/*
 * Decodes PNG and JPEG bytes into tightly packed RGBA rows and encodes such rows back to PNG.
 * DecodeImage checks from cheap to costly: the byte count, then the size PeekSize finds in the
 * header, then the real decoding, whose result must match that header before it is converted and
 * copied out. EncodePng wraps the caller's pixels in a surface and has SDL_image write through
 * StringSink into a string. Both run InitOnce before using SDL_image, and failures go through Fail
 * into the optional error text.
 */
#include "platform/image/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// Returns false so that a bool function can report and leave in one statement; error may be null,
// and then the reason is dropped.
bool Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

std::uint32_t BigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

enum class Format { Png, Jpeg };

// Reads the picture's size from its header without decoding it.
bool PeekSize(std::string_view bytes, Format& format, long long& width, long long& height, std::string* error) {
  // Plain char may be signed, and a byte such as 0xFF would then compare as -1.
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() >= 8 && std::memcmp(b, kPng, 8) == 0) {
    format = Format::Png;
    // The 8 signature bytes are followed by a 4-byte chunk length, the chunk type at 12, the width
    // at 16 and the height at 20, hence the minimum of 24 bytes.
    if (bytes.size() < 24 || std::memcmp(b + 12, "IHDR", 4) != 0) return Fail(error, "truncated PNG header");
    width = BigEndian32(b + 16);
    height = BigEndian32(b + 20);
    return true;
  }
  if (bytes.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
    format = Format::Jpeg;
    // Walk the segments up to the first start-of-frame marker.
    std::size_t i = 2;
    while (i + 4 <= bytes.size()) {
      if (b[i] != 0xFF) return Fail(error, "damaged JPEG header");
      const unsigned char marker = b[i + 1];
      // Extra 0xFF bytes may pad a marker, so step one byte and look again.
      if (marker == 0xFF) {
        ++i;
        continue;
      }
      // These markers stand alone, with no length field to read.
      if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
        i += 2;
        continue;
      }
      // The length counts its own two bytes but not the marker: FF E0 00 10 gives 16, and the walk
      // moves on by 18.
      const std::size_t length = (std::size_t{b[i + 2]} << 8) | b[i + 3];
      if (length < 2) return Fail(error, "damaged JPEG header");
      // C4, C8 and CC lie in the same range but start no frame: Huffman tables, a reserved code
      // and arithmetic-coding settings.
      const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (startOfFrame) {
        if (i + 9 > bytes.size()) break;
        height = (static_cast<long long>(b[i + 5]) << 8) | b[i + 6];
        width = (static_cast<long long>(b[i + 7]) << 8) | b[i + 8];
        return true;
      }
      // Entropy-coded data follows a start of scan and cannot be walked as segments.
      if (marker == 0xD9 || marker == 0xDA) break;
      i += 2 + length;
    }
    return Fail(error, "JPEG without a frame header");
  }
  return Fail(error, "not a PNG or JPEG picture");
}

void InitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

struct SurfaceCloser {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceCloser>;

}  // namespace

std::uint32_t RgbaImage::At(int x, int y) const {
  // Outside the picture the result is 0, the same value as a fully transparent black pixel.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::optional<RgbaImage> DecodeImage(std::string_view bytes, std::string* error, ImageLimits limits) {
  if (bytes.size() > limits.maxBytes) {
    Fail(error, "picture of " + std::to_string(bytes.size()) + " bytes is larger than " + std::to_string(limits.maxBytes));
    return std::nullopt;
  }
  Format format;
  long long width = 0, height = 0;
  if (!PeekSize(bytes, format, width, height, error)) return std::nullopt;
  if (width <= 0 || height <= 0) {
    Fail(error, "picture without pixels");
    return std::nullopt;
  }
  // Both limits matter: with the defaults 8192x2048 is exactly 16777216 pixels and passes, while
  // 8192x8192 has allowed sides but too many pixels. The product is taken in 64 bits so that it
  // cannot wrap.
  if (width > limits.maxSide || height > limits.maxSide ||
      static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) > limits.maxPixels) {
    Fail(error, "picture of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is too large");
    return std::nullopt;
  }
  InitOnce();
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!source) {
    Fail(error, SDL_GetError());
    return std::nullopt;
  }
  SurfacePtr decoded(format == Format::Png ? IMG_LoadPNG_RW(source) : IMG_LoadJPG_RW(source));
  // The loaders leave the stream open, so it is closed here, ahead of the null check, to cover
  // failed decoding too.
  SDL_RWclose(source);
  if (!decoded) {
    Fail(error, std::string("cannot decode the picture: ") + IMG_GetError());
    return std::nullopt;
  }
  // The header was checked; the decoder's own answer must agree before pixels are copied.
  if (decoded->w != width || decoded->h != height) {
    Fail(error, "picture size differs from its header");
    return std::nullopt;
  }
  // Palette, grey and alpha-less pictures all become four bytes per pixel; RGBA32 means R, G, B, A
  // in memory order on either endianness.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    Fail(error, std::string("cannot convert the picture: ") + SDL_GetError());
    return std::nullopt;
  }
  RgbaImage image;
  image.width = rgba->w;
  image.height = rgba->h;
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
  image.pixels.resize(rowBytes * static_cast<std::size_t>(image.height));
  SDL_LockSurface(rgba.get());
  // Copy row by row because the surface's pitch may include padding that RgbaImage must not have.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(&image.pixels[static_cast<std::size_t>(y) * rowBytes],
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                rowBytes);
  SDL_UnlockSurface(rgba.get());
  return image;
}

namespace {

// An SDL stream that appends everything written to a string.
struct StringSink {
  // The stream keeps only a pointer to out, so the string must outlive it.
  static SDL_RWops* Open(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* self) -> Sint64 { return static_cast<Sint64>(Out(self).size()); };
    // The position is the end of the string, which answers a query for the current offset; seeking
    // from the start is refused with -1.
    rw->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
      return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(Out(self).size()) : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // SDL expects the number of objects written, not bytes.
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
      Out(self).append(static_cast<const char*>(data), size * count);
      return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
      SDL_FreeRW(self);
      return 0;
    };
    return rw;
  }
  static std::string& Out(SDL_RWops* rw) { return *static_cast<std::string*>(rw->hidden.unknown.data1); }
};

}  // namespace

std::optional<std::string> EncodePng(const RgbaImage& image, std::string* error) {
  // The exact size match keeps the encoder from reading past the end of the vector.
  if (image.Empty() || image.width < 0 || image.height < 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    Fail(error, "empty or inconsistent image");
    return std::nullopt;
  }
  InitOnce();
  // The surface borrows the pixels without copying or freeing them, so image must stay alive until
  // saving is done; the cast only satisfies SDL's non-const parameter.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    Fail(error, SDL_GetError());
    return std::nullopt;
  }
  std::string png;
  SDL_RWops* sink = StringSink::Open(png);
  // The final 1 hands the stream to SDL_image, which closes it, so it must not be closed again
  // here.
  if (!sink || IMG_SavePNG_RW(surface.get(), sink, 1) != 0) {
    Fail(error, std::string("cannot encode PNG: ") + IMG_GetError());
    return std::nullopt;
  }
  return png;
}

}  // namespace platform
