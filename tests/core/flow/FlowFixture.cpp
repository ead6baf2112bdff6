/*
 * Builds the scene and wires the flow controller to the fixture's own members, and takes the
 * wiring down again. Start is separate from the constructor so that a test can replace references
 * or settings before the start-up runs.
 */
#include "FlowFixture.h"

#include "game/FactorySavedGameCodec.h"
#include "platform/phone/CrashKeys.h"

namespace flow_testing {

FlowFixture::FlowFixture() {
  platform::CrashKeys::ResetForTests();
  IPopupManager::Instance = &Popups;
  BaseAnalyticsMaster::Instance = &Analytics;
  Database.Record.GoldCoins = 5000;
  Storage->SavedGameCodecRef = std::make_shared<FactorySavedGameCodec>();
  Scene().Build([this] {
    platform::GameObject& object = Scene().CreateObject("Flow");
    Levels = &object.AddComponent<MavoXPToLevelConverter>();
    Levels->Levels = {1000, 3000, 6000, 10000};
    Flow = &object.AddComponent<MavoFlowMaster>();
    Flow->GameSettingsRef = Settings;
    Flow->LocalStorageRef = Storage;
    Flow->GlobalClassFactoryRef = &Factory;
    Flow->XPToLevelConverterRef = Levels;
    Flow->DatabaseMasterRef = &Database;
    Flow->LevelUpPopup = &LevelUp;
  });
}

// The scene's objects are destroyed while the members they point to still exist. The static
// pointers are then cleared, so none is left pointing into a dead fixture.
FlowFixture::~FlowFixture() {
  Scene().DestroyAll();
  IPopupManager::Instance = nullptr;
  BaseAnalyticsMaster::Instance = nullptr;
  BaseGlobalClassFactory::Instance = nullptr;
  XPToLevelConverter::Instance = nullptr;
}

void FlowFixture::Start() { Runner.RunUntil([this] { return Flow->InitFinished(); }, 10); }

}  // namespace flow_testing
