// What the basic popup and the toast show: the two content lines in both reading directions, the
// long layout, and toasts in a row.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "core/TranslateText.h"
#include "platform/toolkit/Animator.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/ScrollView.h"
#include "ui/SceneNode.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BaseSimplePopup.h"
#include "ui/popups/MavoToastNotification.h"
#include "ui/popups/PopupPrefabs.h"

namespace {

namespace tk = platform::toolkit;
using Language = TranslateUtil::LanguageName;

// Sends requests through the popup manager and reads back the labels and nodes of the basic popup
// and the toast. SetUp builds the whole popup layer and initialises the backdrop and the manager,
// which the tests need before the first request. A request with a title lands in the basic popup,
// one without a title in the toast. Expected texts come from the same translation calls, so the
// tests check order, replacers and layout rather than wording.
class PopupContentTest : public ::testing::Test {
protected:
  void SetUp() override {
    layer = BuildPopupLayer(scene.Scene(), scene.Stage);
    layer.Backdrop->Init();
    layer.Manager->Init();
  }
  // The player's setting and the language in use by the translations are separate, so both are
  // switched to keep popup and expected text in step.
  void Use(Language language) {
    scene.Settings->SetLanguage(language);
    scene.UseLanguage(language);
  }
  std::string Shown(TranslateText* label) { return SceneNode::Of(label->Object())->Get<tk::Label>()->Text(); }
  // The line of text as the player reads it (the label holds display order in Hebrew).
  static std::string Line(const std::string& key, const std::vector<std::string>& replacers) {
    return TranslateUtil::Translate(key, TranslateUtil::TextStyleName::Regular, replacers);
  }

  ui_testing::UITestScene scene;
  PopupLayer layer;
};

TEST_F(PopupContentTest, TheContentLineComesFirstAndEachKeepsItsReplacers) {
  for (Language language : {Language::English, Language::Hebrew}) {
    SCOPED_TRACE(EnumToName(language));
    Use(language);
    auto data = std::make_shared<PopupData>();
    data->TitleKey = "leavegame";
    data->ContentKey = "0hasleftthegame";
    data->ContentReplacers = std::vector<std::string>{"Noa"};
    data->ContentAfterKey = "theparticipationfee";
    data->ContentAfterReplacers = std::vector<std::string>{"250"};
    layer.Manager->ShowPopup(data);
    // Each line is translated on its own and joined afterwards. Putting the joined text into
    // Hebrew display order as a whole could swap the two lines, and this comparison would catch
    // it.
    const std::string expected =
        Line("0hasleftthegame", {"Noa"}) + "\n" + Line("theparticipationfee", {"250"});
    EXPECT_EQ(Shown(layer.BasicPopup->ShortContentText), expected);
    // Closed before the toast and before the next language, so each pass starts without an open
    // basic popup.
    layer.Manager->ClosePopup(*data);

    // A toast: the second line never takes replacers; the content keeps its own.
    auto toast = std::make_shared<PopupData>();
    toast->ContentKey = "0wantstoplayagain";
    toast->ContentReplacers = std::vector<std::string>{"Dan"};
    toast->ContentAfterKey = "theparticipationfee";
    // This value must not show up: the expected second line below is translated with no replacers.
    toast->ContentAfterReplacers = std::vector<std::string>{"999"};
    layer.Manager->ShowPopup(toast);
    EXPECT_EQ(Shown(layer.Toast->NotificationText),
              Line("0wantstoplayagain", {"Dan"}) + "\n" + Line("theparticipationfee", {}));
  }
}

TEST_F(PopupContentTest, ALongTextOpensScrolledToTheTop) {
  auto data = std::make_shared<PopupData>();
  data->TitleKey = "rules";
  data->ContentKey = "fullrules";
  data->IsLongText = true;
  data->ConfirmBtnTextKey = "ok";
  layer.Manager->ShowPopup(data);
  scene.Frame();
  tk::ScrollView& scroll = *layer.BasicPopup->LongTextScrollRect;
  // If the text fitted the viewport, the scroll position checked below would prove nothing.
  ASSERT_GT(scroll.ContentSize().y, scroll.ViewportSize().y) << "the rules need scrolling";
  EXPECT_TRUE(layer.BasicPopup->LongTextLeftButton->ActiveInHierarchy());
  // The long layout has its own buttons and text, so those of the short layout must stay hidden.
  EXPECT_FALSE(layer.BasicPopup->LeftBtn->ActiveSelf());
  EXPECT_FALSE(layer.BasicPopup->ShortContentText->Object().ActiveSelf());
  // 0 is the bottom and 1 the top. Scrolling down first makes sure that the final 1 comes from
  // showing the popup again, not from a position that never changed.
  scroll.SetVerticalNormalizedPosition(0);
  scene.Frame();
  ASSERT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 0);
  // Shown again without closing it in between, so the reset must not depend on the popup having
  // been hidden.
  layer.Manager->ShowPopup(data);
  scene.Frame();
  EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1);
}

TEST_F(PopupContentTest, ToastsShowInOrderAndAreNeverListed) {
  tk::Node& plate = *layer.Toast->InGameNotificationAnimator.Get();
  auto toast = [&](const char* key) {
    auto data = std::make_shared<PopupData>();
    data->ContentKey = key;
    layer.Manager->ShowPopup(data);
  };
  toast("everyoneelseleftthegame");
  scene.Frame();  // the animation starts on the next frame
  scene.Frame();
  EXPECT_EQ(plate.Get<tk::Animator>()->CurrentState(), "Show");
  EXPECT_TRUE(layer.Manager->OpenPopups().empty());
  scene.RunFor(2);
  toast("enablechat");  // restarts from the beginning and pushes the hiding back
  EXPECT_EQ(Shown(layer.Toast->NotificationText), TranslateUtil::Translate("enablechat"));
  scene.Frame();
  scene.Frame();
  // Without a restart the state time would be about 2 s here.
  EXPECT_LT(plate.Get<tk::Animator>()->StateTime(), 0.1f);
  // The first toast is now about 4.5 s old, past its 3 s, while the second is 2.5 s old, so the
  // plate stays only if the hiding was put off. Another 0.6 s takes the second past 3 s.
  scene.RunFor(2.5);
  EXPECT_TRUE(plate.ActiveSelf()) << "3 s after the second toast, not the first";
  scene.RunFor(0.6);
  EXPECT_FALSE(plate.ActiveSelf());
  EXPECT_TRUE(layer.Manager->OpenPopups().empty());
}

}  // namespace
