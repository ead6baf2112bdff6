/*
 * Resets the state shared by the whole process, then builds a canvas and a services object, and
 * initialises the translations once their tables are loaded. The destructor takes the scene down
 * first and the shared state after it, so one test's language and tweens don't reach the next.
 */
#include "UITestScene.h"

#include "support/TempDir.h"
#include "core/TranslationTable.h"
#include "platform/phone/NativeAlert.h"
#include "platform/tween/Tweener.h"
#include "ui/StageDriver.h"
#include "ui/widgets/RegularFormattableText.h"

namespace ui_testing {

using Language = TranslateUtil::LanguageName;

UITestScene::UITestScene(std::shared_ptr<platform::MemoryPreferenceStore> store) : CoreTestScene(std::move(store)) {
  TranslateUtil::ResetForTesting();
  platform::Tweens().Clear();
  platform::NativeAlert::ResetForTests();
  RegularFormattableText::InstallAsLabelAdapter();
  Canvas = &Stage.CreateCanvas("Canvas");
  Scene().Build([this] {
    platform::GameObject& services = Scene().CreateObject("UI");
    services.AddComponent<StageDriver>().StageRef = &Stage;
    Translate = &services.AddComponent<TranslateUtil>();
    for (const auto& member : EnumNames<Language>::Members) {
      const auto path = testing_support::SourceDir() / "assets/translations" / (std::string(member.Name) + ".xml");
      // A table that can't be read goes in as an empty string, so the list still has one entry for
      // each language name.
      Translate->TranslationXMLs.push_back({ReadTranslationFile(path).value_or(""), member.Value});
    }
  });
  Translate->Init();
}

UITestScene::~UITestScene() {
  Scene().DestroyAll();  // while the stage the components point at still exists
  TranslateUtil::ResetForTesting();
  platform::Tweens().Clear();
}

void UITestScene::UseLanguage(Language language) { Translate->SetCurrentLanguage(language); }

}  // namespace ui_testing
