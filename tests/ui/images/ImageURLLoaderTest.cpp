/*
 * Runs the URL image loader inside a headless engine against a scripted local HTTP server, and
 * checks the sprite each image ends up with, the pixels uploaded for it and the requests the
 * server saw. A test makes a LoaderWorld, sets up its routes, starts loads through the static
 * LoadImage and steps frames while the downloads run on their own threads. A URL counts as
 * finished once it is in the loader's completed queue and gone from its processing list. Uploads
 * land in a map keyed by sprite name, which links the sprite on an image to its decoded pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "core/NonHumanPlayerInfoGenerator.h"
#include "platform/base/Log.h"
#include "platform/crypto/RandomSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Stage.h"
#include "support/TinyHttpServer.h"
#include "ui/images/ImageURLLoader.h"

namespace tk = platform::toolkit;
using testing_support::ScriptedResponse;
using testing_support::TinyHttpServer;
using Kind = ScriptedResponse::Kind;

namespace {

// Seed 0 gives a short repeating ramp that compresses well; any other seed gives repeatable noise
// that barely compresses, for when the encoded file has to be big.
platform::RgbaImage Pattern(int width, int height, std::uint64_t seed = 0) {
  platform::RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  platform::SeededRandom random(seed);
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = seed ? static_cast<std::uint8_t>(random.Range(0, 256)) : static_cast<std::uint8_t>(i * 7 % 251);
  // Every fourth byte is alpha. Forcing it opaque means that any transparency seen later was not
  // in the source.
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 0xFF;
  return image;
}

std::string Png(const platform::RgbaImage& image) { return *platform::EncodePng(image); }

// A real picture of one colour: small to send, large once decoded.
std::string SolidPng(int width, int height) {
  platform::RgbaImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0x80);
  return Png(image);
}

// Only the name matters: the tests tell sprites apart by it and never look for pixels behind it.
tk::Sprite NamedSprite(const std::string& name) { return tk::Sprite::WholeTexture(name, 64, 64); }

// Everything a loader test needs, with the server declared first so that it is destroyed last,
// after the runner and its scene. Names and Loader point at components living in that scene, so
// they are valid only as long as Runner is.
struct LoaderWorld {
  TinyHttpServer Server;
  platform::HeadlessRunner Runner;
  tk::Stage Stage;
  NonHumanPlayerInfoGenerator* Names = nullptr;
  ImageURLLoader* Loader = nullptr;
  std::map<std::string, platform::RgbaImage> Uploaded;
  int ImagesMade = 0;

  // The configure callback runs after the defaults are set and before Init, so a test can replace
  // any of them and Init sees the final values.
  explicit LoaderWorld(const std::function<void(LoaderWorld&)>& configure = {}) {
    platform::Log::SetStderrEnabled(false);
    Runner.GetScene().Build([&] {
      platform::GameObject& object = Runner.GetScene().CreateObject("Utilities");
      Names = &object.AddComponent<NonHumanPlayerInfoGenerator>();
      Loader = &object.AddComponent<ImageURLLoader>();
      Loader->NonHumanPlayerInfoGeneratorRef = Names;
      Loader->RoundedEdgeCutoffRadius = 0.5f;
      Loader->UnsuccessfulLoadImage = NamedSprite("failed");
      Loader->LoadingAnimationTemplate = tk::Node::Create("Spinner");
      Loader->LoadingAnimationTemplate->Add<tk::Image>();
      // Takes the place of a real texture upload. The pixels are copied into the map, so they can
      // still be examined after the load.
      Loader->UploadTexture = [this](const std::string& name, const platform::RgbaImage& pixels) { Uploaded[name] = pixels; };
      if (configure) configure(*this);
    });
    Loader->Init();
    Stage.CreateCanvas("Canvas");
  }

  // Images are square, height by height, and the running number keeps their node names distinct.
  tk::Image& NewImage(float height = 200) {
    tk::Node& node = Stage.Find("Canvas")->CreateChild("Image" + std::to_string(++ImagesMade));
    node.Rect().SetSizeDelta({height, height});
    return node.Add<tk::Image>();
  }

  // Steps frames (no waiting) until the condition holds; downloads finish on their own threads meanwhile.
  bool StepUntil(const std::function<bool()>& done) {
    // The result says whether the condition was met, and callers assert on it, so a load that
    // never finishes fails the test instead of stepping forever.
    return Runner.RunUntil([&] {
      if (done()) return true;
      // Stepping does not wait for real time, so the thread gives way to let the download threads
      // make progress.
      std::this_thread::yield();
      return false;
    }, 5'000'000);
  }

  bool Cached(const std::string& url) const {
    for (const SpriteByURL& entry : Loader->CompletedQueue())
      if (entry.URL == url) return true;
    return false;
  }
  // Needs both signs: the result is stored and the URL is no longer being worked on. It holds for
  // failed loads too, since the failure picture is cached in the same way.
  bool Settled(const std::string& url) const {
    const auto& processing = Loader->ProcessingURLs();
    return Cached(url) && std::find(processing.begin(), processing.end(), url) == processing.end();
  }
  int Requests(const std::string& path) const {
    std::vector<std::string> paths = Server.RequestedPaths();
    return static_cast<int>(std::count(paths.begin(), paths.end(), path));
  }
};

// Destroyed children can remain in the list until they are flushed, so they are skipped; otherwise
// a removed spinner would still be found.
bool HasSpinner(const tk::Image& image) {
  const tk::Node& node = image.GetNode();
  for (const auto& child : node.Children())
    if (!child->IsDestroyed() && child->Name() == "Spinner") return true;
  return false;
}

std::string ShownName(const tk::Image& image) { return image.GetSprite() ? image.GetSprite()->Name : ""; }

// Each URL is loaded twice on one shared loader. The first load must end in the right picture
// after the expected number of requests; the second must show the same result at once, which
// covers failures as well, as they are not tried again.
TEST(ImageURLLoader, EachKindOfAnswerShowsThePictureOrTheFailurePictureOnce) {
  LoaderWorld world;
  const std::string picture = Png(Pattern(40, 20));
  const std::string large = Png(Pattern(96, 96, 7));
  // Guards the large.png case: unless the file is over the 8192-byte limit, its failure would not
  // come from the size.
  ASSERT_GT(large.size(), 8192u);
  world.Server.Route("/picture.png", {Kind::Normal, 200, picture, {{"Content-Type", "image/png"}}});
  world.Server.Route("/missing.png", {Kind::Normal, 404, "no", {}});
  // The body is a valid picture, so only the status can turn this into a failure.
  world.Server.Route("/error.png", {Kind::Normal, 500, picture, {}});
  world.Server.Route("/page.png", {Kind::Normal, 200, "<html>not a picture</html>", {}});
  world.Server.Route("/broken.png", {Kind::Truncated, 200, picture.substr(0, picture.size() / 2), {}});
  world.Server.Route("/closed.png", {Kind::Close, 200, "", {}});
  world.Server.Route("/slow.png", {Kind::Hang, 200, "", {}});
  world.Server.Route("/large.png", {Kind::Normal, 200, large, {}});
  // Over the loader's pixel cap (2048 x 2048) and side cap (4096), checked before decoding.
  world.Server.Route("/huge.png", {Kind::Normal, 200, SolidPng(2100, 2100), {}});
  // 5000 x 2 is just 10,000 pixels, so only the side cap can reject it. The 2100 x 2100 picture is
  // the reverse: its sides are under 4096 but its 4,410,000 pixels exceed the cap of 4,194,304.
  world.Server.Route("/wide.png", {Kind::Normal, 200, SolidPng(5000, 2), {}});
  // Exactly at the pixel cap, which shows that the cap itself is still allowed.
  world.Server.Route("/fits.png", {Kind::Normal, 200, SolidPng(2048, 2048), {}});
  world.Server.Route("/moved.png", {Kind::Normal, 302, "", {{"Location", "/picture.png"}}});
  // The first request is plain HTTP and reaches the server, hence one request; the redirect to
  // another scheme must then be refused.
  world.Server.Route("/to-file.png", {Kind::Normal, 302, "", {{"Location", "file:///etc/passwd"}}});

  struct Case {
    std::string url;
    bool picture;      // the downloaded picture, else the failure picture
    int requests;      // requests the server saw for the url's path
    double timeLimit;  // of the download, seconds
    std::size_t maxBytes = 8192;
  };
  const std::string host = world.Server.Url("/");
  const Case cases[] = {
      {host + "picture.png", true, 1, 30},
      {host + "missing.png", false, 1, 30},
      {host + "error.png", false, 1, 30},
      {host + "page.png", false, 1, 30},
      {host + "broken.png", false, 1, 30},
      {host + "closed.png", false, 1, 30},
      {host + "slow.png", false, 1, 0.3},
      {host + "large.png", false, 1, 30},
      {host + "huge.png", false, 1, 30, 8u << 20},
      {host + "wide.png", false, 1, 30, 8u << 20},
      {host + "fits.png", true, 1, 30, 8u << 20},
      {host + "moved.png", true, 1, 30},
      {host + "to-file.png", false, 1, 30},
      {"file:///etc/passwd", false, 0, 30},
      {"ftp://127.0.0.1:" + std::to_string(world.Server.Port()) + "/picture.png", false, 0, 30},
      {"javascript:alert(1)", false, 0, 30},
      {"//" + host.substr(7) + "picture.png", false, 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // A URL on the test server becomes the path the server logs, such as "/picture.png". Any other
    // stays as it is and matches nothing in the log.
    const std::string path = c.url.rfind(host, 0) == 0 ? "/" + c.url.substr(host.size()) : c.url;
    // The limits belong to the loader that all cases share, so both are set anew before each load.
    // The solid pictures get 8 MiB, so that the byte limit cannot be what stops them.
    world.Loader->DownloadTimeLimitSeconds = c.timeLimit;
    world.Loader->MaxDownloadBytes = c.maxBytes;
    tk::Image& image = world.NewImage();
    ImageURLLoader::LoadImage(c.url, &image, true);
    ASSERT_TRUE(world.StepUntil([&] { return world.Settled(c.url); }));
    std::string shown = ShownName(image);
    if (c.picture) {
      ASSERT_EQ(shown.rfind("picture.", 0), 0u) << shown;
      ASSERT_EQ(world.Uploaded.count(shown), 1u);
      const platform::RgbaImage& uploaded = world.Uploaded[shown];
      // The source is 40 x 20 and was asked for rounded, so a 20 x 20 square is uploaded.
      EXPECT_EQ(uploaded.width, uploaded.height);  // the centred square
    } else {
      EXPECT_EQ(shown, "failed");
    }
    EXPECT_EQ(image.GetColor(), tk::Color::White());
    EXPECT_FALSE(HasSpinner(image));
    EXPECT_EQ(world.Requests(path), c.requests);

    // Asked again: the same picture at once, without going to the network.
    tk::Image& again = world.NewImage();
    ImageURLLoader::LoadImage(c.url, &again, true);
    EXPECT_EQ(ShownName(again), shown);
    EXPECT_FALSE(HasSpinner(again));
    // A request sent late would need frames to start, so a few go by before the count is checked
    // again.
    world.Runner.RunFrames(3);
    EXPECT_EQ(world.Requests(path), c.requests);
  }
  EXPECT_EQ(world.Requests("/picture.png"), 2);  // its own request and the redirected one
}

// The first image starts the download and the others wait for it by polling, so three loads cost
// one request.
TEST(ImageURLLoader, ImagesAskingForOneAddressShareOneDownload) {
  LoaderWorld world;
  world.Server.Route("/shared.png", {Kind::Normal, 200, Png(Pattern(30, 30)), {}});
  const std::string url = world.Server.Url("/shared.png");
  tk::Image& first = world.NewImage();
  tk::Image& second = world.NewImage();
  tk::Image& third = world.NewImage();
  ImageURLLoader::LoadImage(url, &first, true);
  ImageURLLoader::LoadImage(url, &second, true);
  ImageURLLoader::LoadImage(url, &third, true);
  world.Runner.Step();
  EXPECT_TRUE(HasSpinner(third));
  third.GetNode().Destroy();  // its screen closes while it waits: left alone

  double firstShown = -1, secondShown = -1;
  auto& clock = world.Runner.GetEngine().GetClock();
  // Notes the simulated time at which each image is first seen with a sprite; -1 means not yet.
  ASSERT_TRUE(world.StepUntil([&] {
    if (firstShown < 0 && first.GetSprite()) firstShown = clock.Time();
    if (secondShown < 0 && second.GetSprite()) secondShown = clock.Time();
    return firstShown >= 0 && secondShown >= 0;
  }));
  EXPECT_EQ(ShownName(first), ShownName(second));
  EXPECT_NE(ShownName(first), "failed");
  // A waiting image may notice the finished download up to one poll interval late. The small
  // addition only absorbs rounding.
  EXPECT_LE(secondShown - firstShown, ImageURLLoader::kSharedDownloadPollSeconds + 1e-6);
  EXPECT_FALSE(HasSpinner(first));
  EXPECT_FALSE(HasSpinner(second));
  // One more simulated second gives a second request, or an entry left in the processing list,
  // time to show up.
  world.Runner.RunFor(1.0);
  EXPECT_EQ(world.Requests("/shared.png"), 1);
  EXPECT_TRUE(world.Loader->ProcessingURLs().empty());
}

// One target goes before the loader has had a frame, the other after a frame, when it already
// carries a spinner. Neither may stop its download from being finished and kept.
TEST(ImageURLLoader, ATargetDestroyedBeforeItsPictureArrivesIsLeftAlone) {
  LoaderWorld world;
  world.Server.Route("/early.png", {Kind::Normal, 200, Png(Pattern(8, 8)), {}});
  world.Server.Route("/late.png", {Kind::Normal, 200, Png(Pattern(8, 8)), {}});
  const std::string early = world.Server.Url("/early.png");
  const std::string late = world.Server.Url("/late.png");
  tk::Image& goneAtOnce = world.NewImage();
  tk::Image& goneLater = world.NewImage();
  ImageURLLoader::LoadImage(early, &goneAtOnce, true);
  ImageURLLoader::LoadImage(late, &goneLater, true);
  goneAtOnce.GetNode().Destroy();
  world.Runner.Step();
  goneLater.GetNode().Destroy();  // with its spinner on it
  // Really frees the destroyed nodes now, so the loader must notice that its targets are gone
  // rather than reach for them when the pictures arrive.
  tk::Node::FlushDestroyed();
  ASSERT_TRUE(world.StepUntil([&] { return world.Settled(early) && world.Settled(late); }));

  // The pictures were kept for the next screen that asks.
  tk::Image& next = world.NewImage();
  ImageURLLoader::LoadImage(late, &next, true);
  EXPECT_EQ(ShownName(next).rfind("picture.", 0), 0u);
  EXPECT_EQ(world.Requests("/early.png") + world.Requests("/late.png"), 2);
}

// The built-in sprites are matched by position, male addresses first and then female: m0, m1 and
// f0 take places 0 to 2, and f1 in place 3 has no sprite.
TEST(ImageURLLoader, BuiltInPicturesShowAtOnceWithoutTheNetwork) {
  std::string male, female, unmatched;
  // The world is still being constructed when this runs, so it goes through the parameter w. The
  // strings are declared earlier so that they can be filled here and used below.
  LoaderWorld world([&](LoaderWorld& w) {
    male = w.Server.Url("/avatars/m0.png");
    female = w.Server.Url("/avatars/f0.png");
    unmatched = w.Server.Url("/avatars/f1.png");
    w.Names->MaleAvatarURLs = {male, w.Server.Url("/avatars/m1.png")};
    w.Names->FemaleAvatarURLs = {female, unmatched};
    // One picture short: the last address has no built-in picture and is downloaded like any other.
    w.Loader->PreloadedAvatars = {NamedSprite("m0"), NamedSprite("m1"), NamedSprite("f0")};
    w.Loader->PreloadedFacebookImage = NamedSprite("placeholder");
  });
  world.Server.Route("/avatars/f1.png", {Kind::Normal, 200, Png(Pattern(4, 4)), {}});
  struct Case {
    std::string url;
    std::string shown;
  };
  for (const Case& c : {Case{male, "m0"}, Case{female, "f0"}, Case{"facebook", "placeholder"}}) {
    tk::Image& image = world.NewImage();
    // Starts out clear so that the white checked below must have been set by the load. No frame is
    // stepped in between, which shows that it happens inside the call.
    image.SetColor(tk::Color::Clear());
    ImageURLLoader::LoadImage(c.url, &image, true);
    EXPECT_EQ(ShownName(image), c.shown) << c.url;
    EXPECT_EQ(image.GetColor(), tk::Color::White());
  }
  tk::Image& image = world.NewImage();
  ImageURLLoader::LoadImage(unmatched, &image, true);
  ASSERT_TRUE(world.StepUntil([&] { return world.Settled(unmatched); }));
  EXPECT_EQ(ShownName(image).rfind("picture.", 0), 0u);
  // Compares the server's whole log, so a request for any of the built-in addresses would fail
  // here.
  EXPECT_EQ(world.Server.RequestedPaths(), std::vector<std::string>{"/avatars/f1.png"});
}

// The spinner's side is 60% of the image's height but at most 150: 100 gives 60, 250 gives exactly
// 150, and 400 would give 240 but is held at 150.
TEST(ImageURLLoader, AMissHidesTheImageUnderASpinnerScaledToIt) {
  LoaderWorld world;
  world.Server.Route("/wait.png", {Kind::Hang, 200, "", {}});
  const std::string url = world.Server.Url("/wait.png");
  struct Case {
    float imageHeight;
    float spinnerSide;
  };
  // All three images ask for the same unanswered URL, so the later ones wait on the first one's
  // download and the processing list ends with a single entry.
  for (const Case& c : {Case{100, 60}, Case{250, 150}, Case{400, 150}}) {
    tk::Image& image = world.NewImage(c.imageHeight);
    image.SetSprite(NamedSprite("before"));
    ImageURLLoader::LoadImage(url, &image, true);
    EXPECT_EQ(image.GetColor(), tk::Color::White());  // nothing happens before the next frame
    world.Runner.Step();
    EXPECT_EQ(image.GetColor(), tk::Color::Clear());
    ASSERT_TRUE(HasSpinner(image));
    const tk::Node& spinner = *image.GetNode().FindOrNull("Spinner");
    EXPECT_FLOAT_EQ(spinner.Rect().SizeDelta().x, c.spinnerSide);
    EXPECT_FLOAT_EQ(spinner.Rect().SizeDelta().y, c.spinnerSide);
    // With both anchors on the same point the size delta is the spinner's actual size, and the
    // zero offset puts it in the middle.
    EXPECT_EQ(spinner.Rect().AnchorMin(), (tk::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(spinner.Rect().AnchorMax(), (tk::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(spinner.Rect().AnchoredPosition(), (tk::Vec2{0, 0}));
  }
  EXPECT_EQ(world.Loader->ProcessingURLs(), std::vector<std::string>{url});
}

TEST(ImageURLLoader, AnEmptyAddressChangesNothingAndAnUnroundedPictureStaysWhole) {
  LoaderWorld world;
  tk::Image& image = world.NewImage();
  image.SetSprite(NamedSprite("mine"));
  ImageURLLoader::LoadImage("", &image, true);
  world.Runner.RunFrames(2);
  EXPECT_EQ(ShownName(image), "mine");
  // No routine is left running, so the call returned without starting a load.
  EXPECT_EQ(world.Runner.GetEngine().RunningRoutineCount(), 0u);

  world.Server.Route("/grid.png", {Kind::Normal, 200, Png(Pattern(40, 20)), {}});
  const std::string url = world.Server.Url("/grid.png");
  // Without rounding there is no cropping either: the 40 x 20 picture keeps both sides, where the
  // rounded load of the same pattern gave a square.
  ImageURLLoader::LoadImage(url, &image, false);
  ASSERT_TRUE(world.StepUntil([&] { return world.Settled(url); }));
  ASSERT_EQ(world.Uploaded.count(ShownName(image)), 1u);
  const platform::RgbaImage& pixels = world.Uploaded[ShownName(image)];
  EXPECT_EQ(pixels.width, 40);
  EXPECT_EQ(pixels.height, 20);
  // PNG is lossless, so the pixels must match byte for byte; a flip, a crop or a changed alpha
  // would show here.
  EXPECT_EQ(pixels.pixels, Pattern(40, 20).pixels);
}

}  // namespace
