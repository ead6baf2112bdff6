// Label bindings to the translation system, the language-sensitive popup, and the narrow-screen rect.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "core/TranslateText.h"
#include "platform/toolkit/AspectRatioFitter.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/popups/BaseLanguageSensetivePopup.h"
#include "ui/screen/NarrowScreenAspectRatioRect.h"
#include "ui/widgets/FormatLanguageText.h"
#include "ui/widgets/MavoTranslateText.h"
#include "ui/widgets/RegularFormattableText.h"

namespace {

namespace tk = platform::toolkit;
using Language = TranslateUtil::LanguageName;

// Checks components that sit on a label or a rect and have to react to something outside them: a
// language switch, the loss of their label, the player's language when a popup opens, or the
// margins of a narrow screen. Labelled builds a node with a label on the shared canvas and
// attaches the component under test to that node's scene object. LabelOf goes the other way, from
// a component to the label beside it, so a test can read what the player would see.
class BindingTest : public ::testing::Test {
protected:
  template <typename T>
  T& Labelled(const std::string& name, tk::TextAnchor alignment = tk::TextAnchor::MiddleLeft) {
    T* component = nullptr;
    scene.Scene().Build([&] {
      tk::Node& node = ui_factory::AddNode(*scene.Canvas, name, {600, 100});
      ui_factory::AddLabel(node, 40, tk::Color::White(), alignment);
      // The label is already on the node when the component is attached, so a binding has
      // something to bind to from the start.
      component = &SceneNode::Create(scene.Scene(), nullptr, node).AddComponent<T>();
    });
    return *component;
  }
  static tk::Label& LabelOf(platform::Component& c) { return *SceneNode::Of(c.Object())->Get<tk::Label>(); }

  ui_testing::UITestScene scene;
};

TEST_F(BindingTest, TranslatedLabelsFollowTheLanguage) {
  auto& title = Labelled<MavoTranslateText>("Title");
  title.TranslatableTextProp().SetKey("leavegame", true);
  // No key is set on this one, so only its alignment is checked below.
  auto& format = Labelled<FormatLanguageText>("Free");
  EXPECT_EQ(LabelOf(title).Text(), "Leave game");
  scene.UseLanguage(Language::Hebrew);
  EXPECT_EQ(LabelOf(title).Text(), TranslateUtil::Translate("leavegame"));
  EXPECT_EQ(LabelOf(title).Alignment(), tk::TextAnchor::MiddleRight) << "Hebrew mirrors the alignment";
  EXPECT_EQ(LabelOf(format).Alignment(), tk::TextAnchor::MiddleRight);
  // Leaving Hebrew has to undo the mirroring: the label began as MiddleLeft, went to MiddleRight
  // and must come back.
  scene.UseLanguage(Language::German);
  EXPECT_EQ(LabelOf(title).Text(), "Spiel verlassen");
  EXPECT_EQ(LabelOf(format).Alignment(), tk::TextAnchor::MiddleLeft);
}

TEST_F(BindingTest, AGoneLabelIgnoresWrites) {
  auto& format = Labelled<FormatLanguageText>("Gone");
  RegularFormattableText adapter(format.Object());
  ASSERT_NE(adapter.TextComponent(), nullptr);
  adapter.setText("kept");
  EXPECT_EQ(adapter.text(), "kept");
  SceneNode::Of(format.Object())->Destroy();
  adapter.setText("lost");
  adapter.setColor(tk::Color::Black());
  adapter.setFontStyle(FontStyles::Bold);
  // Once the node is gone a read gives an empty string and a null component, not the last text
  // written ("kept").
  EXPECT_EQ(adapter.text(), "");
  EXPECT_EQ(adapter.TextComponent(), nullptr);
  scene.UseLanguage(Language::French);  // the binding refreshes and finds nothing to write to
}

TEST_F(BindingTest, ALanguageSensitivePopupShowsOnlyThePlayersContainer) {
  BaseLanguageSensetivePopup* popup = nullptr;
  tk::Node* containers[3] = {};
  scene.Scene().Build([&] {
    tk::Node& root = scene.Stage.CreateCanvas("Tutorial", 5);
    platform::GameObject& object = SceneNode::Create(scene.Scene(), nullptr, root);
    // The popup starts inactive, so it is ShowPopup that has to bring the root up.
    object.SetActive(false);
    popup = &object.AddComponent<BaseLanguageSensetivePopup>();
    const Language languages[] = {Language::English, Language::Hebrew, Language::German};
    for (int i = 0; i < 3; ++i) {
      containers[i] = &root.CreateChild(std::string(EnumToName(languages[i])));
      popup->LanguageContainers.push_back({languages[i], containers[i]->Ref()});
    }
  });
  // Only the player's setting changes here, without the scene.UseLanguage call of the tests above,
  // so the container is chosen by the setting.
  scene.Settings->SetLanguage(Language::Hebrew);
  EXPECT_TRUE(popup->ShowPopup());
  EXPECT_FALSE(containers[0]->ActiveSelf());
  // ActiveInHierarchy also needs an active root, so this proves that the popup itself is showing,
  // not just that the container is switched on.
  EXPECT_TRUE(containers[1]->ActiveInHierarchy());
  EXPECT_FALSE(containers[2]->ActiveSelf());
}

TEST_F(BindingTest, TheNarrowScreenRectKeepsItsMargins) {
  tk::Node& background = ui_factory::AddNode(*scene.Canvas, "Background", {1080, 1920});
  // Anchored to both edges of its parent, the rect has a height that follows the canvas, 1920
  // here, less the margins.
  background.Rect().SetAnchors({0, 0}, {1, 1});
  auto& fitter = background.Add<tk::AspectRatioFitter>();
  NarrowScreenAspectRatioRect rect{120, 80, background.Ref(), background.Ref()};
  rect.SetAspectRatioFitter(tk::AspectRatioFitter::Mode::HeightControlsWidth);
  EXPECT_EQ(fitter.AspectMode(), tk::AspectRatioFitter::Mode::HeightControlsWidth);
  // Unequal margins shift the middle by half their difference: (80 - 120) / 2 = -40.
  EXPECT_EQ(background.Rect().AnchoredPosition(), (tk::Vec2{0, -40}));
  background.EnsureLayout();
  EXPECT_FLOAT_EQ(background.Rect().Size().y, 1920 - 200) << "the two margins come off the height";
}

}  // namespace
