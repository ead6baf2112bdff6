/*
 * Serves pictures by address from an in-memory list and downloads those it lacks. LoadImage
 * answers from the list at once or starts ProcessRequest, which hides the image, adds a spinner
 * and then either downloads or waits for a running download of the same address. Download stores
 * its result in the list before CompleteRequest puts it on the image. _processingURLs marks the
 * addresses being downloaded, and an address leaves it only after its result is stored. Init must
 * run first, because LoadImage works through the static instance.
 */
#include "ui/images/ImageURLLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/NonHumanPlayerInfoGenerator.h"
#include "platform/base/Log.h"
#include "platform/base/WebAddress.h"
#include "platform/engine/Awaitables.h"
#include "platform/http/HttpClient.h"
#include "platform/toolkit/Image.h"

namespace tk = platform::toolkit;

ImageURLLoader* ImageURLLoader::_instance = nullptr;

ImageURLLoader::~ImageURLLoader() {
  // Leaves the pointer alone if a later Init has made another loader the current one.
  if (_instance == this) _instance = nullptr;
}

void ImageURLLoader::Init() {
  _instance = this;
  _completedQueue.clear();
  _processingURLs.clear();
  if (NonHumanPlayerInfoGeneratorRef) {
    const std::vector<std::string>& males = NonHumanPlayerInfoGeneratorRef->MaleAvatarURLs;
    const std::vector<std::string>& females = NonHumanPlayerInfoGeneratorRef->FemaleAvatarURLs;
    if (PreloadedAvatars.size() < males.size() + females.size())
      platform::Log::Warning("ImageURLLoader: ", PreloadedAvatars.size(), " built-in avatars for ",
                             males.size() + females.size(), " avatar addresses; the others are downloaded");
    // The male addresses use the first sprites and the female ones continue after them. With 3
    // male and 4 female addresses but 5 sprites, the males take 0 to 2, the first two females take
    // 3 and 4, and the last two get no entry.
    for (std::size_t i = 0; i < males.size() && i < PreloadedAvatars.size(); ++i)
      _completedQueue.push_back({males[i], PreloadedAvatars[i]});
    for (std::size_t i = 0; i < females.size() && males.size() + i < PreloadedAvatars.size(); ++i)
      _completedQueue.push_back({females[i], PreloadedAvatars[males.size() + i]});
  }
  if (PreloadedFacebookImage) _completedQueue.push_back({FACEBOOK_IMAGE_KEY, *PreloadedFacebookImage});
}

void ImageURLLoader::LoadImage(const std::string& URL, tk::Image* imageComponent, bool roundedImage) {
  if (URL.empty() || !imageComponent) return;
  ImageURLLoader* loader = _instance;
  if (!loader) {
    platform::Log::Warning("ImageURLLoader: no loader yet for ", URL);
    return;
  }
  if (const SpriteByURL* cached = loader->FirstCached(URL)) {
    imageComponent->SetSprite(cached->SpriteInst);
    // Resets the tint, because an earlier request may have left the image fully transparent.
    imageComponent->SetColor(tk::Color::White());
    return;
  }
  ImageRequest request;
  request.URL = URL;
  request.ImageNode = imageComponent->GetNode().Ref();
  request.ImageComponent = imageComponent;
  // Matters only if this request does the download; a picture already in the list is shown the way
  // it was first made.
  request.Rounded = roundedImage;
  loader->StartRoutine(loader->ProcessRequest(std::move(request)));
}

// Owns the request by value in its coroutine frame, so the pointer given to Download stays valid
// for as long as that call is awaited.
platform::Routine ImageURLLoader::ProcessRequest(ImageRequest request) {
  co_await platform::NextFrame{};
  // The target may have been destroyed during the frame's wait, so the weak node is checked before
  // the component pointer is used.
  if (tk::Node* node = request.ImageNode.Get()) {
    request.ImageComponent->SetColor(tk::Color::Clear());
    if (LoadingAnimationTemplate) {
      tk::Node& icon = tk::Node::Instantiate(*LoadingAnimationTemplate, *node);
      icon.SetActive(true);
      // An image 200 high gets a spinner of 0.6 x 200 = 120; one 300 high would get 180 and is
      // held to 150.
      float side = std::min(kLoadingIconShare * node->Rect().Size().y, kLoadingIconMaxSide);
      icon.Rect().SetLocalScale({1, 1});
      icon.Rect().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      icon.Rect().SetAnchoredPosition({0, 0});
      icon.Rect().SetSizeDelta({side, side});
      request.LoadingIcon = icon.Ref();
    }
  }
  // Another request is downloading this address, so this one polls the list. The wait ends for
  // failed downloads too, as they store the failure picture.
  if (IsProcessing(request.URL)) {
    for (;;) {
      if (const SpriteByURL* cached = LastCached(request.URL)) {
        tk::Sprite picture = cached->SpriteInst;
        CompleteRequest(request, picture);
        co_await platform::NextFrame{};
        co_return;
      }
      co_await platform::WaitForSeconds{kSharedDownloadPollSeconds};
    }
  }
  _processingURLs.push_back(request.URL);
  co_await Download(&request);
  if (auto it = std::find(_processingURLs.begin(), _processingURLs.end(), request.URL); it != _processingURLs.end())
    _processingURLs.erase(it);
  co_await platform::NextFrame{};
}

platform::Routine ImageURLLoader::Download(ImageRequest* request) {
  // Looks again, because another request may have finished this address between the check in
  // LoadImage and now.
  if (const SpriteByURL* cached = LastCached(request->URL)) {
    // Copies the sprite out of the vector, as a later push_back may move the elements and leave
    // the pointer dangling.
    tk::Sprite picture = cached->SpriteInst;
    CompleteRequest(*request, picture);
    co_return;
  }
  // Stays empty if the address is refused, the download fails or the decoding fails; the failure
  // picture is then stored instead.
  std::optional<tk::Sprite> picture;
  if (!platform::IsWebAddress(request->URL)) {
    platform::Log::Warning("ImageURLLoader: not a web address, not fetched: ", request->URL.substr(0, 200));
  } else {
    platform::HttpOptions options;
    options.timeoutSeconds = DownloadTimeLimitSeconds;
    options.maxBodyBytes = MaxDownloadBytes;
    platform::HttpHandle handle = platform::HttpClient::Get(request->URL, options);
    auto done = [&handle] { return handle->Done(); };
    co_await platform::WaitUntil{done};
    if (handle->Success()) {
      std::string error;
      if (std::optional<platform::RgbaImage> pixels = platform::DecodeImage(handle->Body(), &error, PictureLimits))
        picture = FinalizeSprite(*pixels, request->Rounded);
      else
        platform::Log::Warning("ImageURLLoader: ", request->URL.substr(0, 200), ": ", error);
    } else {
      platform::Log::Info("ImageURLLoader: ", request->URL.substr(0, 200), ": ", handle->Error());
    }
  }
  // A failure is cached too: the address shows the failure picture for the rest of the run.
  _completedQueue.push_back({request->URL, picture ? *picture : UnsuccessfulLoadImage});
  tk::Sprite shown = _completedQueue.back().SpriteInst;
  CompleteRequest(*request, shown);
}

void ImageURLLoader::CompleteRequest(ImageRequest& request, const tk::Sprite& picture) {
  if (tk::Node* icon = request.LoadingIcon.Get()) icon->Destroy();
  request.LoadingIcon = {};
  // The picture is already in the list by now, so a closed screen loses only the display, not the
  // download.
  if (!request.ImageNode.Get()) return;  // its screen closed meanwhile
  request.ImageComponent->SetSprite(picture);
  request.ImageComponent->SetColor(tk::Color::White());
}

tk::Sprite ImageURLLoader::FinalizeSprite(const platform::RgbaImage& texture, bool rounded) {
  platform::RgbaImage pixels = rounded ? RoundedSquare(texture, RoundedEdgeCutoffRadius) : texture;
  // The counter gives each picture its own texture name, such as picture.1 and then picture.2, so
  // uploads do not replace one another.
  std::string name = "picture." + std::to_string(++_picturesMade);
  tk::Sprite sprite = tk::Sprite::WholeTexture(name, static_cast<float>(pixels.width), static_cast<float>(pixels.height));
  if (UploadTexture) UploadTexture(name, pixels);
  return sprite;
}

platform::RgbaImage ImageURLLoader::RoundedSquare(const platform::RgbaImage& texture, float radiusFraction) {
  platform::RgbaImage out;
  const int side = std::min(texture.width, texture.height);
  // Returns an empty image if a side is not positive or the buffer holds fewer than four bytes per
  // pixel, since the row copies below would read past its end.
  if (side <= 0 || texture.pixels.size() < static_cast<std::size_t>(texture.width) * texture.height * 4) return out;
  out.width = out.height = side;
  out.pixels.resize(static_cast<std::size_t>(side) * side * 4);
  // The source's left edge and (counted from the bottom, as the picture is shown) its bottom edge.
  const int left = (texture.width - side) / 2;
  // For a picture 7 wide and 10 high, side is 7, bottom is 3 / 2 = 1 and top is 2, so the odd
  // spare row is cut from the top.
  const int bottom = (texture.height - side) / 2;
  const int top = texture.height - side - bottom;
  for (int y = 0; y < side; ++y)
    std::memcpy(&out.pixels[static_cast<std::size_t>(y) * side * 4],
                &texture.pixels[(static_cast<std::size_t>(top + y) * texture.width + left) * 4],
                static_cast<std::size_t>(side) * 4);

  // Halves round to the even neighbour (the default rounding mode).
  double radius = std::nearbyint(static_cast<double>(radiusFraction) * side);
  // A radius that is not finite counts as 0 and cuts nothing; the upper bound of side keeps the
  // column indexes below inside the picture.
  const int r = static_cast<int>(std::clamp(std::isfinite(radius) ? radius : 0.0, 0.0, static_cast<double>(side)));
  // Zeroes all four bytes of a pixel, alpha included, which makes it fully transparent.
  auto clear = [&out, side](int x, int y) { std::memset(&out.pixels[(static_cast<std::size_t>(y) * side + x) * 4], 0, 4); };
  for (int i = 0; i < r; ++i) {
    // The height of a circle of radius r at this column distance from the corner.
    const int h = static_cast<int>(std::nearbyint(r * std::sin(std::acos(static_cast<double>(r - i) / r))));
    // Clears the part of the column outside the circle. With side 8 and fraction 0.5, r is 4:
    // column 0 has h = 0 and loses 4 pixels, columns 1 and 2 have h = 3 and lose 1, and column 3
    // has h = 4 and loses none.
    for (int j = 0; j < r - h; ++j) {
      // Mirrors the same pixel into all four corners, so the curve is computed for one corner
      // only.
      clear(i, j);
      clear(side - 1 - i, j);
      clear(i, side - 1 - j);
      clear(side - 1 - i, side - 1 - j);
    }
  }
  return out;
}

const SpriteByURL* ImageURLLoader::FirstCached(const std::string& url) const {
  for (const SpriteByURL& entry : _completedQueue)
    if (entry.URL == url) return &entry;
  return nullptr;
}

// Searches from the newest entry back, so it differs from FirstCached only when an address was
// entered more than once.
const SpriteByURL* ImageURLLoader::LastCached(const std::string& url) const {
  for (auto it = _completedQueue.rbegin(); it != _completedQueue.rend(); ++it)
    if (it->URL == url) return &*it;
  return nullptr;
}

bool ImageURLLoader::IsProcessing(const std::string& url) const {
  return std::find(_processingURLs.begin(), _processingURLs.end(), url) != _processingURLs.end();
}
