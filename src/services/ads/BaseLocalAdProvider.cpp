/*
 * Fetches a list of picture addresses from a house-ad server, keeps the pictures in a versioned
 * cache folder and hands them decoded to the ad view. Init starts GetAdBundleInfo, which settles
 * the language, asks the server and then either reads the cached folder or queues downloads. Both
 * routes end in ProcessPicture, and the picture marked last initialises the view and raises the
 * ready event. The stored version and the language together name the current folder, so paths must
 * be built after both are settled. Downloads run one at a time, guarded by loadImageIsRunning.
 */
#include "services/ads/BaseLocalAdProvider.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "core/BaseLocalStorage.h"
#include "platform/base/AppPaths.h"
#include "platform/base/FileIO.h"
#include "platform/base/Log.h"
#include "platform/engine/Awaitables.h"
#include "platform/engine/Engine.h"
#include "platform/json/Json.h"
#include "services/shop/CurrencyHelper.h"
#include "session/ports/ILocalAdsView.h"

namespace fs = std::filesystem;
using platform::Log;

namespace {

// Only the text is folded to lower case, and only for ASCII letters, so the suffix must be given
// in lower case: "A.PNG" matches "png" but not "PNG".
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = text[text.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Turns "%41" into 4 * 16 + 1 = 65, the letter A. A cut-off or non-hex escape fails the whole text
// instead of being copied through.
std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    // Skips the two hex digits; the loop itself steps over the percent sign.
    i += 2;
  }
  return out;
}

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A letter or digit first, then up to 127 letters, digits, '.', '_' or '-'.
bool AllowedFileName(const std::string& name) {
  // The empty test comes first because front() needs a character. Requiring a letter or digit
  // there rules out "." and ".." as well as names starting with a dot.
  if (name.empty() || name.size() > 128 || !IsAlnum(name.front())) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return IsAlnum(c) || c == '.' || c == '_' || c == '-'; });
}

// The version of a folder named exactly "v_<digits>_heb" or "v_<digits>_eng" (up to 9 digits).
std::optional<std::int64_t> VersionFolder(const std::string& name) {
  if (name.size() < 7 || name.compare(0, 2, "v_") != 0) return std::nullopt;
  const std::string tail = name.substr(name.size() - 4);
  if (tail != "_heb" && tail != "_eng") return std::nullopt;
  // The 6 is the two characters of "v_" plus the four of the language ending: "v_12_eng" has 8
  // characters, which leaves 2 for "12". The shortest accepted name has 7.
  const std::string digits = name.substr(2, name.size() - 6);
  if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoll(digits);
}

// A path that stays directly inside folder.
bool InsideFolder(const fs::path& file, const fs::path& folder) {
  // Works on the text of the paths without touching the disk. "v_3_eng/../x.png" normalises to
  // "x.png", whose parent is no longer "v_3_eng", so it is refused; a file in a subfolder is
  // refused too.
  return file.lexically_normal().parent_path() == folder.lexically_normal();
}

}  // namespace

std::filesystem::path BaseLocalAdProvider::CacheRoot() { return platform::AppPaths::DataDir() / "house_ads"; }

// Gives 0 both without local storage and before any version was stored.
std::int32_t BaseLocalAdProvider::StoredVersion() const {
  return LocalStorageRef ? LocalStorageRef->GetSetting<std::int32_t>(AD_BUNDLE_VERSION_KEY, 0) : 0;
}

// Goes into the server query as well as the folder name, and VersionFolder recognises just these
// two endings.
std::string BaseLocalAdProvider::LanguageName() const {
  return Localization == LocalizationOptions::heb ? "heb" : "eng";
}

// Computed anew on each call, so the result moves as soon as a new version is stored or
// Localization changes. Version 3 in English gives "v_3_eng".
fs::path BaseLocalAdProvider::CurrentFolder() const {
  return CacheRoot() / ("v_" + std::to_string(StoredVersion()) + "_" + LanguageName());
}

// Takes the last path segment without query or fragment, so an address ending in
// "pics/ad%5F1.png?x=2" gives "ad_1.png". Decoding comes before the name check, so an escaped
// slash shows up as a real one and is refused.
std::optional<std::string> BaseLocalAdProvider::PictureFileName(std::string_view url) {
  if (!IsSecureOrLoopbackAddress(url)) return std::nullopt;
  std::string_view path = url.substr(0, url.find_first_of("?#"));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::optional<std::string> name = PercentDecode(path.substr(slash + 1));
  if (!name || !AllowedFileName(*name) || *name == "." || *name == "..") return std::nullopt;
  return name;
}

// An empty result has two meanings, told apart by the error text: a JSON null leaves it empty,
// while a rejected reply fills it. The caller logs only the second. One bad entry in the list
// rejects the whole reply.
std::optional<BaseLocalAdProvider::AdServerResponse> BaseLocalAdProvider::ParseReply(std::string_view text,
                                                                                     std::string* error) {
  auto fail = [&](std::string why) -> std::optional<AdServerResponse> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (error) error->clear();
  // Checked before parsing, so an oversized text never reaches the parser.
  if (text.size() > MaxReplyBytes) return fail("the reply is larger than " + std::to_string(MaxReplyBytes) + " bytes");
  platform::Json reply;
  try {
    reply = platform::Json::parse(text);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (reply.is_null()) return std::nullopt;  // no object: nothing to do, nothing to report
  if (!reply.is_object()) return fail("the reply is not an object");
  AdServerResponse response;
  const auto urls = reply.find("AdURLs");
  if (urls == reply.end() || !urls->is_array()) return fail("\"AdURLs\" is not a list");
  if (urls->size() > MaxAdURLs) return fail("\"AdURLs\" lists more than " + std::to_string(MaxAdURLs) + " pictures");
  for (const auto& url : *urls) {
    if (!url.is_string()) return fail("an entry of \"AdURLs\" is not a text");
    response.AdURLs.push_back(url.get<std::string>());
  }
  const auto version = reply.find("Version");
  if (version == reply.end() || !version->is_number_integer()) return fail("\"Version\" is not a whole number");
  // Read as 64 bits so that the range test happens before narrowing to 32 bits.
  const std::int64_t number = version->get<std::int64_t>();
  if (number < 0 || number > std::numeric_limits<std::int32_t>::max()) return fail("\"Version\" is out of range");
  response.Version = static_cast<std::int32_t>(number);
  if (const auto data = reply.find("JSONData"); data != reply.end() && data->is_string())
    response.JSONData = data->get<std::string>();
  return response;
}

void BaseLocalAdProvider::Init() {
  // Init may run more than once, and a second subscription would call AdClosed twice for one
  // close.
  if (LocalAdsViewRef && !_viewSubscribed) {
    _viewSubscribed = true;
    LocalAdsViewRef->EClosed.Subscribe([this] { AdClosed(); });
  }
  _queue.clear();
  StartRoutine(GetAdBundleInfo(RETRIES));
}

void BaseLocalAdProvider::ShowAd() {
  if (!LocalAdsViewRef) return;
  // Set before the view is called, so a close reported during ShowAd is not overwritten and the ad
  // does not seem to play on.
  adIsPlaying = true;
  LocalAdsViewRef->ShowAd();
}

void BaseLocalAdProvider::AdClosed() { adIsPlaying = false; }

platform::Routine BaseLocalAdProvider::GetAdBundleInfo(int retries) {
  const double start = GetEngine().GetClock().Time();
  // Checks once a second until a currency is known or the time limit passes. The currency selects
  // the language, which has to be fixed before the address and folder are built.
  while (!CurrencyHelper::CurrencyCode && GetEngine().GetClock().Time() - start < CurrencyWaitSeconds)
    co_await platform::WaitForSeconds{1};
  Localization = CurrencyHelper::CurrencyCode == "ILS" ? LocalizationOptions::heb : LocalizationOptions::eng;

  // Trailing slashes are cut because the path added next begins with one.
  std::string base = AdServerHost;
  while (!base.empty() && base.back() == '/') base.pop_back();
  const std::string url = base + "/mavoweb/mavo_ad_server/?localization=" + LanguageName() + "&v=" +
                          std::string(_adServerVersion) + "&t=" + std::to_string(GetEngine().GetClock().LocalNowTicks());
  // Without a usable server the pictures cached earlier are still shown.
  if (!IsSecureOrLoopbackAddress(url)) {
    Log::Warning("Mavo Ad Server error: ", base.empty() ? "no house-ad server is configured" : "the address must be https");
    LoadAllAdImagesFromFolder();
    co_return;
  }
  platform::HttpOptions options;
  options.maxBodyBytes = MaxReplyBytes;
  // Only this address was checked, and a redirect could lead to one that was not.
  options.maxRedirects = 0;
  _bundleRequest = HttpGet(url, options);
  co_await platform::WaitUntil{[this] { return !_bundleRequest || _bundleRequest->Done(); }};
  // Moved out of the member, so a retry starts with the slot free. A request that was never
  // created also ends the wait and is treated as a failure.
  platform::HttpHandle request = std::move(_bundleRequest);
  if (!request || !request->Success()) {
    Log::Warning("Mavo Ad Server error: ", request ? request->Error() : std::string("no request"));
    // Each retry is a new routine with one less left: starting with 2 gives three attempts, with
    // 2, 1 and 0. The last falls back to the cached folder. A retry also repeats the currency
    // wait, so a code that arrives late can still change the language.
    if (retries > 0) {
      Log::Info("Mavo Ad Server retrying, retries left: ", retries);
      co_await platform::WaitForSeconds{RetryDelaySeconds};
      StartRoutine(GetAdBundleInfo(retries - 1));
    } else {
      LoadAllAdImagesFromFolder();
      Log::Info("Mavo Ad Server finished retrying.");
    }
    co_return;
  }
  std::string error;
  std::optional<AdServerResponse> response = ParseReply(request->Body(), &error);
  if (!response) {
    if (!error.empty()) Log::Warning("MavoAdsMaster could not parse to JSON, exception: ", error);
    co_return;
  }
  // Addresses that fail the checks are left out (and said so), the others still load.
  std::vector<ImageRequest> pictures;
  for (const std::string& address : response->AdURLs) {
    std::optional<std::string> name = PictureFileName(address);
    if (!name) {
      Log::Warning("House ad: refused picture address ", CurrencyHelper::LoggableReply(address));
      continue;
    }
    // Holds the bare file name for now, because the folder can change when the new version is
    // stored below.
    pictures.push_back({fs::path(*name), address});
  }
  std::error_code ignored;
  // The cache is used only if the version matches, the folder exists and every accepted picture is
  // in it. With one of three files missing the download route runs, and the queue fetches just
  // that one.
  if (StoredVersion() == response->Version && fs::is_directory(CurrentFolder(), ignored) &&
      std::all_of(pictures.begin(), pictures.end(),
                  [&](const ImageRequest& p) { return fs::exists(CurrentFolder() / p.Path, ignored); })) {
    LoadAllAdImagesFromFolder();
    co_return;
  }
  // Without a known currency the language may be wrong, so the old version stays in force and the next
  // start downloads again.
  if (CurrencyHelper::CurrencyCode && LocalStorageRef)
    LocalStorageRef->SetSetting(AD_BUNDLE_VERSION_KEY, response->Version);
  // Runs after the version is stored, so going from 5 to 6 removes the folders of 5 and the
  // downloads below go to those of 6. The other order would keep the outdated folders.
  ClearAdPaths();
  for (ImageRequest& picture : pictures) LoadAndSaveImageToPath({CurrentFolder() / picture.Path, picture.URL});
}

void BaseLocalAdProvider::ClearAdPaths() {
  const std::int32_t stored = StoredVersion();
  const fs::path root = CacheRoot();
  std::error_code error;
  // The status is read without following links, so a root that is itself a link is left alone.
  if (!fs::is_directory(fs::symlink_status(root, error))) return;
  // Collected first and deleted afterwards, so the directory is not changed while it is being
  // walked.
  std::vector<fs::path> doomed;
  for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
    const std::string name = entry.path().filename().string();
    // Only real folders named exactly as this provider names them; links are never followed.
    const std::optional<std::int64_t> version = VersionFolder(name);
    if (!version || !entry.is_directory(error) || entry.is_symlink(error)) continue;
    // Only the number is compared, so both language folders of the stored version stay.
    if (*version != stored) doomed.push_back(root / name);
  }
  for (const fs::path& folder : doomed) {
    fs::remove_all(folder, error);
    if (error) Log::Warning("House ad: could not delete ", folder.string(), ": ", error.message());
  }
}

void BaseLocalAdProvider::LoadAllAdImagesFromFolder() {
  const fs::path folder = CurrentFolder();
  std::error_code error;
  // A missing folder ends quietly, and an empty one starts no routine, so neither raises the ready
  // event.
  if (!fs::is_directory(fs::symlink_status(folder, error))) return;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file(error) && !entry.is_symlink(error)) files.push_back(entry.path());
  // Sorted for a stable order; the view shuffles them anyway.
  std::sort(files.begin(), files.end());
  // The index becomes a growing start delay. The highest one carries the last mark, so the set is
  // finished after the others have had their turn.
  for (std::size_t i = 0; i < files.size(); ++i)
    StartRoutine(ProcessPicture(files[i], static_cast<int>(i), i + 1 == files.size()));
}

void BaseLocalAdProvider::LoadAndSaveImageToPath(ImageRequest request) {
  _queue.push_back(std::move(request));
  StartRoutine(LoadImageQueue());
}

platform::Routine BaseLocalAdProvider::LoadImageQueue() {
  // Every queued picture starts this routine, but only one gets past this check. The others end,
  // and the running one starts its successor.
  if (loadImageIsRunning || _queue.empty()) co_return;
  loadImageIsRunning = true;
  // Copied because more entries may be queued while the download is awaited. The entry itself
  // stays at the front until the end, which the last-picture test relies on.
  const ImageRequest request = _queue.front();
  std::error_code error;
  const fs::path folder = CurrentFolder();
  if (!InsideFolder(request.Path, folder)) {
    Log::Warning("House ad: refused a picture path outside the cache folder");
  } else if (!fs::exists(request.Path, error)) {
    platform::HttpOptions options;
    options.maxBodyBytes = PictureLimits.maxBytes;
    options.maxRedirects = 0;
    _pictureRequest = HttpGet(request.URL, options);
    co_await platform::WaitUntil{[this] { return !_pictureRequest || _pictureRequest->Done(); }};
    platform::HttpHandle download = std::move(_pictureRequest);
    if (download && download->Success()) {
      std::string why;
      // Decoded and encoded again, so the downloaded bytes are never stored as they came. The file
      // keeps its name, even one ending in jpg, but contains PNG data.
      std::optional<platform::RgbaImage> picture = platform::DecodeImage(download->Body(), &why, PictureLimits);
      std::optional<std::string> png = picture ? platform::EncodePng(*picture, &why) : std::nullopt;
      if (png) {
        fs::create_directories(folder, error);
        // Written atomically, because a half-written file would count as present in the existence
        // checks of the next start.
        if (!platform::WriteFileAtomic(request.Path, *png)) Log::Warning("House ad: could not save ", request.Path.string());
      } else {
        Log::Warning("House ad: refused a picture: ", why);
      }
    } else {
      Log::Warning("House ad: picture download failed: ", download ? download->Error() : std::string("no request"));
    }
  }
  // Started after failures too, since the last entry must finish the set even without a picture of
  // its own. A size of 1 means that nothing waits behind this entry.
  StartRoutine(ProcessPicture(request.Path, 0, _queue.size() == 1));
  // The flag has to drop before the next routine starts, or that routine would end at its first
  // check and the queue would stall.
  loadImageIsRunning = false;
  _queue.pop_front();
  if (!_queue.empty()) StartRoutine(LoadImageQueue());
}

platform::Routine BaseLocalAdProvider::ProcessPicture(fs::path file, int delayIndex, bool last) {
  // Spreads the decoding over time: index 2 waits 1 s, while index 0, which downloads use, starts
  // without a wait.
  if (delayIndex > 0) co_await platform::WaitForSeconds{delayIndex * 0.5};
  const std::string path = file.string();
  std::error_code error;
  // The ending is checked before the disk is touched, and a link does not count as a regular file.
  const bool usable = (EndsWithNoCase(path, "png") || EndsWithNoCase(path, "jpg") || EndsWithNoCase(path, "jpeg")) &&
                      fs::is_regular_file(fs::symlink_status(file, error));
  if (usable) {
    std::optional<std::string> bytes = platform::ReadWholeFile(file, PictureLimits.maxBytes);
    std::string why;
    std::optional<platform::RgbaImage> picture = bytes ? platform::DecodeImage(*bytes, &why, PictureLimits) : std::nullopt;
    if (picture && LocalAdsViewRef) {
      ILocalAdsView::AdObject ad;
      ad.ImageURL = path;
      ad.AdImage = std::make_shared<const platform::RgbaImage>(std::move(*picture));
      // Case matters here, and the text may stand anywhere in the path: "sale_withButton.png" gets
      // a button, "sale_withbutton.png" does not.
      ad.HasButton = path.find("withButton") != std::string::npos;
      ad.IsInGameAd = false;
      LocalAdsViewRef->AddImage(ad);
      // One usable picture is enough to allow a show, even before the set is finished.
      canShowAd = true;
      ++_picturesAdded;
    } else if (!picture) {
      Log::Warning("House ad: unreadable picture ", file.filename().string(), ": ", why);
    }
  }
  // The last picture finishes the set, also when it was itself skipped.
  if (last && _picturesAdded > 0) {
    // The view is initialised before the event, so listeners find it ready. If no picture was ever
    // added, neither happens.
    if (LocalAdsViewRef) LocalAdsViewRef->Init();
    _eInited.Raise();
  }
}
