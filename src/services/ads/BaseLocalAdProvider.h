#pragma once
// House ads: full-screen pictures of the maker's own products. Once per start the provider asks the
// house-ad server for the current list of picture addresses and its version, keeps the pictures on disk
// in one folder per version and language, downloads only what is missing, and hands every picture to the
// house-ad view, which shows them. An interstitial provider of the ad scheduler; it never loads on request
// and raises only EInited.
//
// Everything from the server is outside data: the server and picture addresses must be https (plain http
// only to this machine) and redirects are refused; a picture's file name is the last path segment of its
// address only when it passes an allow list, and every path is checked to stay inside the cache folder;
// downloads are capped in bytes and pixels and decoded before anything is written (the file holds the
// PNG encoding); the cache lives in its own folder ("house_ads" in the data folder) and only its version
// folders ("v_<version>_<heb|eng>") are ever deleted.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/http/HttpClient.h"
#include "platform/image/Image.h"
#include "services/ServiceAddress.h"
#include "services/ads/IAdProvider.h"

class BaseLocalStorage;
class ILocalAdsView;

class BaseLocalAdProvider : public platform::Component, public IAdProvider {
public:
  enum class LocalizationOptions : std::int32_t { heb = 0, eng = 1 };

  struct ImageRequest {
    std::filesystem::path Path;  // the local file
    std::string URL;
  };
  // The server's reply: "AdURLs", "Version", "JSONData" (a nested JSON text, read and not used).
  struct AdServerResponse {
    std::vector<std::string> AdURLs;
    std::int32_t Version = 0;
    std::string JSONData;
  };

  static constexpr std::string_view AD_BUNDLE_VERSION_KEY = "AdBundleVersionKey";
  static constexpr int RETRIES = 3;
  static constexpr std::string_view _adServerVersion = "5";
  static constexpr double RetryDelaySeconds = 10;
  static constexpr double CurrencyWaitSeconds = 10;
  static constexpr std::size_t MaxAdURLs = 50;
  static constexpr std::size_t MaxReplyBytes = 256u << 10;
  static constexpr std::size_t MaxPictureBytes = 10u << 20;

  // Scene values (set by the ad scheduler when it creates the provider).
  BaseLocalStorage* LocalStorageRef = nullptr;
  ILocalAdsView* LocalAdsViewRef = nullptr;
  std::string AdServerHost;  // e.g. "https://ads.example"; empty: no server
  HttpGetter HttpGet = DefaultHttpGetter();
  platform::ImageLimits PictureLimits{MaxPictureBytes, 4096u * 4096u, 8192};

  LocalizationOptions Localization = LocalizationOptions::eng;

  bool AdShouldLoad() const override { return false; }
  bool CanShowAd() const override { return canShowAd; }
  bool AdPlaying() const override { return adIsPlaying; }
  Event<>& EInited() override { return _eInited; }
  Event<>& EFailedToLoadAd() override { return _eFailedToLoadAd; }
  Event<>& EFinishedAd() override { return _eFinishedAd; }
  void Init() override;
  void LoadAd(const std::string&, int, const std::optional<std::vector<std::string>>&) override {}
  void ShowAd() override;

  virtual void AdClosed();
  virtual void DestroyAd() = 0;
  virtual void AdFailedToShow() = 0;

  // The version of the pictures on disk (storage is read every time; missing reads 0).
  std::int32_t StoredVersion() const;
  // The folder of the pictures of the stored version and the current language.
  std::filesystem::path CurrentFolder() const;
  static std::filesystem::path CacheRoot();

  // The local file name for a picture's address, or none when the address is refused.
  static std::optional<std::string> PictureFileName(std::string_view url);
  // The reply, or none with *error set for anything but a well-formed reply.
  static std::optional<AdServerResponse> ParseReply(std::string_view text, std::string* error);

  bool canShowAd = false;
  bool adIsPlaying = false;

protected:
  platform::Routine GetAdBundleInfo(int retries);
  void ClearAdPaths();
  void LoadAllAdImagesFromFolder();
  void LoadAndSaveImageToPath(ImageRequest request);
  platform::Routine LoadImageQueue();
  platform::Routine ProcessPicture(std::filesystem::path file, int delayIndex, bool last);

private:
  std::string LanguageName() const;

  std::deque<ImageRequest> _queue;
  bool loadImageIsRunning = false;
  bool _viewSubscribed = false;
  int _picturesAdded = 0;
  platform::HttpHandle _bundleRequest;
  platform::HttpHandle _pictureRequest;
  Event<> _eInited;
  Event<> _eFailedToLoadAd;
  Event<> _eFinishedAd;
};

class LocalInterstitialAdProvider : public BaseLocalAdProvider {
public:
  void DestroyAd() override {}
  void AdFailedToShow() override {}
};
