#pragma once
// A headless UI scene: settings and local storage over a memory store, the eleven translation tables
// of assets/, a 1080x1920 widget stage driven after each frame, and the pointer driver.
#include <string>

#include "core/CoreTestScene.h"
#include "core/TranslateUtil.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/HeadlessDriver.h"
#include "platform/toolkit/Stage.h"

namespace ui_testing {

class UITestScene : public core_testing::CoreTestScene {
public:
  // store: the preference store the settings and local storage use (a file store survives a restart).
  explicit UITestScene(std::shared_ptr<platform::MemoryPreferenceStore> store = std::make_shared<platform::MemoryPreferenceStore>());
  ~UITestScene();

  void UseLanguage(TranslateUtil::LanguageName language);
  // Runs frames for this much game time (60 frames a second).
  void RunFor(double seconds) { Runner.RunFor(seconds); }
  void Frame() { Runner.Step(); }
  double Now() { return Runner.GetEngine().GetClock().Time(); }

  platform::toolkit::Stage Stage;
  platform::toolkit::HeadlessDriver Driver{Stage};
  platform::toolkit::Node* Canvas = nullptr;  // a root canvas at order 0
  TranslateUtil* Translate = nullptr;
};

}  // namespace ui_testing
