/*
 * Hands the engine a builder for each of the two scenes, which runs when that scene is loaded;
 * Start loads the first. The destructor takes the scene's objects down before the members they
 * use, then clears the global pointers.
 */
#include "GameScenes.h"

#include "core/MavoGameSettings.h"
#include "core/XPToLevelConverter.h"
#include "core/flow/MavoFlowMaster.h"
#include "game/BaseGlobalClassFactory.h"
#include "platform/engine/Engine.h"
#include "session/MavoGameDataComparer.h"
#include "session/ports/IPopupManager.h"
#include "table/tween/PeltoTweener.h"
#include "ui/screens/MavoMenuView.h"
#include "ui/widgets/RegularFormattableText.h"

GameScenes::GameScenes(platform::Engine& engine, AppOptions options, platform::render::CardTextures cardTextures,
                       platform::render::AudioPort& audio)
    : Engine(engine), Options(std::move(options)), CardTextures(std::move(cardTextures)), Audio(audio) {
  RegularFormattableText::InstallAsLabelAdapter();
  Factory.GameRulesProxyRef = &RulesProxy;
  MavoGameDataComparer::RegisterWith(Factory);
  Engine.Scenes().Register(kLoadingScene, "Loading", [this](platform::Engine&) { BuildLoadingScene(); });
  Engine.Scenes().Register(kMainScene, "Main", [this](platform::Engine&) { BuildMainScene(); });
}

GameScenes::~GameScenes() {
  Engine.GetScene().DestroyAll();  // while the stage and the table scene they point at still exist
  PeltoTweener::ForgetAll();
  // Cleared only while it still points at this object's factory, so one installed since by another
  // owner stays.
  if (BaseGlobalClassFactory::Instance == &Factory) BaseGlobalClassFactory::Instance = nullptr;
  XPToLevelConverter::Instance = nullptr;
  BaseGameSettings::Instance = nullptr;
  IPopupManager::Instance = nullptr;
}

void GameScenes::Start() { Engine.Scenes().Load(kLoadingScene); }

bool GameScenes::InMainMenu() const {
  // Flow is tested first because it is null until the main scene is built. The menu state also
  // covers other screens, hence the check of CurrentScreen.
  return Main.Flow && Main.Flow->InitFinished() && Main.Flow->State() == BaseFlowMaster::FlowState::Menu &&
         Main.Menu.Menu->CurrentScreen == BaseMenuView::MenuScreenName::MainMenu;
}
