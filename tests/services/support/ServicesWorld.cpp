#include "support/ServicesWorld.h"

#include "core/GameSettingsDefaults.h"
#include "core/TranslateUtil.h"
#include "core/TranslationTable.h"
#include "platform/tween/Tweener.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BasePopupView.h"
#include "ui/popups/PopupPrefabs.h"
#include "ui/widgets/RegularFormattableText.h"
#include "platform/ads/Consent.h"
#include "platform/ads/MobileAds.h"
#include "platform/crypto/RandomSource.h"
#include "platform/phone/CrashKeys.h"
#include "platform/prefs/PreferenceStore.h"
#include "services/ads/BaseAdMobProvider.h"
#include "services/ads/BaseAdsMaster.h"
#include "services/shop/CurrencyHelper.h"

namespace services_test {

// The credit is logged as asked, but the balance stops at 0: with 50 coins, an offset of -80 is
// logged as -80 and leaves 0.
void FakeDatabase::ModifyCoins(std::int32_t offset, CurrencySpendType, CurrencySourceType earnType) {
  Credits.emplace_back(offset, earnType);
  Record.GoldCoins = std::max(0, Record.GoldCoins + offset);
}

void RecordingPopups::ShowPopup(std::shared_ptr<PopupData> data, bool) {
  if (data->TitleKey.empty())
    Lines.push_back("toast " + data->ContentKey);
  else
    Lines.push_back("popup " + data->TitleKey + "/" + data->ContentKey);
}

ServicesWorld::ServicesWorld() {
  // Static state outlives a world, so whatever an earlier test left is dropped before this world's
  // stage is installed.
  platform::CrashKeys::ResetForTests();
  platform::ads::MobileAds::ResetForTests();
  platform::ads::ConsentInformation::ResetForTests();
  platform::ads::MobileAds::SetStage(&Stage);
  platform::ads::ConsentInformation::SetStage(&Stage);
  BaseAdMobProvider::ResetForTests();
  BaseAdsMaster::GatherConsent = false;
  CurrencyHelper::CurrencyCode.reset();
  CurrencyHelper::CurrencySymbol.reset();
  platform::SetPreferenceStore(std::make_shared<platform::MemoryPreferenceStore>());
  // The fixed seed gives each world the same random sequence.
  platform::SetCurrentRandom(std::make_shared<platform::SeededRandom>(20240101));
  Runner.GetScene().Build([&] {
    Services = &Runner.GetScene().CreateObject("Services");
    Settings = &Services->AddComponent<MavoGameSettings>();
    Storage = &Services->AddComponent<MavoLocalStorage>();
    FillDefaultGameSettings(*Settings);
    Settings->LocalStorageRef = Storage;
    Settings->BundleID = "com.example.mavo";
    Settings->HasDynamicAdsByRatio = false;  // tests that read remote ad settings switch them on
    Storage->BaseGameSettingsRef = Settings;
    Analytics = &Services->AddComponent<MavoAnalyticsMaster>();
    Analytics->SinkRef = Sink;
  });
  // Init waits until the build is over, when settings and storage point at each other and the
  // analytics has its sink.
  Settings->Init();
  Storage->Init();
  Analytics->Init();
  IPopupManager::Instance = &Popups;
}

ServicesWorld::~ServicesWorld() {
  // Popups is a member, so the static pointer must not outlast this object.
  IPopupManager::Instance = nullptr;
  // Runner is declared before Stage, Database and the recorders, so on its own it would be
  // destroyed after them. Destroying the scene here lets the components go while those still
  // exist.
  Runner.GetScene().DestroyAll();
  // UseRealPopups set these up, so they need undoing only if it ran.
  if (RealPopups) {
    TranslateUtil::ResetForTesting();
    platform::Tweens().Clear();
  }
  platform::ads::MobileAds::ResetForTests();
  platform::ads::ConsentInformation::ResetForTests();
  BaseAdMobProvider::ResetForTests();
  BaseAdsMaster::GatherConsent = false;
  CurrencyHelper::CurrencyCode.reset();
  CurrencyHelper::CurrencySymbol.reset();
  platform::SetCurrentRandom(nullptr);
  platform::CrashKeys::ResetForTests();
}

void ServicesWorld::UseRealPopups() {
  TranslateUtil::ResetForTesting();
  platform::Tweens().Clear();
  RegularFormattableText::InstallAsLabelAdapter();
  TranslateUtil* translate = nullptr;
  Runner.GetScene().Build([&] {
    translate = &Runner.GetScene().CreateObject("Translations").AddComponent<TranslateUtil>();
    // Each language's file is named after its enum member. A file that gives no text is added as
    // an empty table.
    for (const auto& member : EnumNames<TranslateUtil::LanguageName>::Members) {
      const auto path = testing_support::SourceDir() / "assets/translations" / (std::string(member.Name) + ".xml");
      translate->TranslationXMLs.push_back({ReadTranslationFile(path).value_or(""), member.Value});
    }
  });
  translate->Init();
  RealPopups = std::make_unique<PopupLayer>(BuildPopupLayer(Runner.GetScene(), Stage));
  RealPopups->Backdrop->Init();
  RealPopups->Manager->Init();
}

std::vector<std::string> ServicesWorld::OpenPopups() const {
  std::vector<std::string> open;
  // With the recording manager the popups are found in Popups.Lines instead.
  if (!RealPopups) return open;
  // An entry without a request has no keys, so the name of its view stands in.
  for (const auto& popup : RealPopups->Manager->OpenPopups())
    open.push_back(popup.Data ? popup.Data->TitleKey + "/" + popup.Data->ContentKey : popup.View->popupName);
  return open;
}

void ServicesWorld::Frame() {
  // Http.Step makes its own wait for web requests, so both kinds are waited for before the clock
  // moves.
  Backend.Client->WaitForAll();
  Http.Step();
  Stage.Update(static_cast<float>(platform::HeadlessRunner::kDefaultFrameStep));
}

void ServicesWorld::RunFor(double seconds) {
  // The 1e-9 keeps rounding in the added frame steps from costing an extra frame.
  const double end = Runner.GetEngine().GetClock().Time() + seconds - 1e-9;
  while (Runner.GetEngine().GetClock().Time() < end) Frame();
}

bool ServicesWorld::RunUntil(const std::function<bool()>& done, int frameLimit) {
  for (int i = 0; i < frameLimit; ++i) {
    // Both waits come before done(), so the condition sees the results of requests already
    // started.
    Http.WaitForAll();
    Backend.Client->WaitForAll();
    if (done()) return true;
    Frame();
  }
  // The last frame may have met the condition, so it is asked once more; a frameLimit of 0 makes
  // this the only check.
  return done();
}

std::vector<std::string> ServicesWorld::AdEvents() const {
  std::vector<std::string> events;
  for (const std::string& line : Sink->Starting("Advertisement{")) {
    // Cuts out the text between the quotes that follow the key, so
    // Advertisement{EventType:string="Shown",AdUnitID:string="a1"} gives "Shown a1". A null value
    // is written as string=null, without quotes, so it gives a dash just as an absent key does.
    auto value = [&](const std::string& key) -> std::string {
      const std::string marker = key + ":string=\"";
      const std::size_t at = line.find(marker);
      if (at == std::string::npos) return "-";
      const std::size_t start = at + marker.size();
      return line.substr(start, line.find('"', start) - start);
    };
    events.push_back(value("EventType") + " " + value("AdUnitID"));
  }
  return events;
}

}  // namespace services_test
