#pragma once
// Puts the picture behind a web address into an on-screen image: built-in avatars at once, everything
// else downloaded once per run and kept in memory. While a download runs the image is hidden under a
// spinner; a failed download shows the failure picture, and keeps showing it for that address.
//
// Downloads are outside input: only http and https addresses are fetched, each within a time limit and a
// body size, and the picture's side and pixel count are checked from its header before it is decoded.
// Requests for one address share one download. A target destroyed before its picture arrives is left
// alone.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/image/Image.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Sprite.h"
#include "ui/images/ImageRequest.h"
#include "ui/images/SpriteByURL.h"

class NonHumanPlayerInfoGenerator;
namespace platform::toolkit {
class Image;
}

class ImageURLLoader : public platform::Component {
public:
  static constexpr const char* FACEBOOK_IMAGE_KEY = "facebook";

  // Scene data.
  NonHumanPlayerInfoGenerator* NonHumanPlayerInfoGeneratorRef = nullptr;
  float RoundedEdgeCutoffRadius = 0.5f;  // of the picture's shorter side; 0.5 gives a circle
  // One per male avatar address, then one per female one, in list order.
  std::vector<platform::toolkit::Sprite> PreloadedAvatars;
  std::optional<platform::toolkit::Sprite> PreloadedFacebookImage;
  platform::toolkit::Sprite UnsuccessfulLoadImage;
  // Copied onto an image while its picture loads; owned here, never shown itself.
  std::unique_ptr<platform::toolkit::Node> LoadingAnimationTemplate;

  // Limits on what a download may be.
  double DownloadTimeLimitSeconds = 30;
  std::size_t MaxDownloadBytes = 8u << 20;
  platform::ImageLimits PictureLimits{8u << 20, 2048u * 2048u, 4096};

  // Hands a finished picture's pixels to the renderer's texture store under the sprite's texture name.
  std::function<void(const std::string& textureName, const platform::RgbaImage& pixels)> UploadTexture;

  ~ImageURLLoader() override;

  // Becomes the loader that LoadImage uses, and fills the cache with the built-in pictures.
  void Init();

  // Nothing for an empty address (the image keeps its picture) or before Init. A cached address is shown
  // before this returns; any other arrives some frames later.
  static void LoadImage(const std::string& URL, platform::toolkit::Image* imageComponent, bool roundedImage);

  // The picture made from downloaded pixels: the whole picture, or its centred square with rounded
  // corners.
  virtual platform::toolkit::Sprite FinalizeSprite(const platform::RgbaImage& texture, bool rounded);

  // The centred square of the picture with a quarter circle of radius radiusFraction x side cut out of
  // each corner (transparent).
  static platform::RgbaImage RoundedSquare(const platform::RgbaImage& texture, float radiusFraction);

  const std::vector<SpriteByURL>& CompletedQueue() const { return _completedQueue; }
  const std::vector<std::string>& ProcessingURLs() const { return _processingURLs; }
  static ImageURLLoader* Instance() { return _instance; }

  static constexpr double kSharedDownloadPollSeconds = 0.5;
  static constexpr float kLoadingIconShare = 0.6f;  // of the image's height
  static constexpr float kLoadingIconMaxSide = 150;

private:
  platform::Routine ProcessRequest(ImageRequest request);
  platform::Routine Download(ImageRequest* request);
  void CompleteRequest(ImageRequest& request, const platform::toolkit::Sprite& picture);
  const SpriteByURL* FirstCached(const std::string& url) const;
  const SpriteByURL* LastCached(const std::string& url) const;
  bool IsProcessing(const std::string& url) const;

  static ImageURLLoader* _instance;
  std::vector<SpriteByURL> _completedQueue;
  std::vector<std::string> _processingURLs;
  int _picturesMade = 0;
};
