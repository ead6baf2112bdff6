#include "ui/popups/PopupPrefabs.h"

#include "core/TranslateText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Animator.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/Canvas.h"
#include "platform/toolkit/CanvasGroup.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/RectMask.h"
#include "platform/toolkit/ScrollView.h"
#include "platform/toolkit/Stage.h"
#include "platform/toolkit/VerticalLayoutGroup.h"
#include "platform/toolkit/ContentSizeFitter.h"
#include "ui/SceneNode.h"
#include "ui/UIFactory.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BaseSimplePopup.h"
#include "ui/popups/MavoToastNotification.h"
#include "ui/popups/PopupVisualHandler.h"
#include "ui/widgets/ButtonUtil.h"

namespace tk = platform::toolkit;
using namespace ui_factory;
using Click = ISoundPlayer::ButtonClickType;

namespace {

// The popup layer's look.
struct Palette {
  static constexpr tk::Color Panel = tk::Color::FromBytes(250, 246, 238);
  static constexpr tk::Color Title = tk::Color::FromBytes(36, 52, 90);
  static constexpr tk::Color Text = tk::Color::FromBytes(52, 58, 70);
  static constexpr tk::Color Confirm = tk::Color::FromBytes(46, 160, 90);
  static constexpr tk::Color Deny = tk::Color::FromBytes(200, 74, 64);
  static constexpr tk::Color Exit = tk::Color::FromBytes(120, 126, 140);
  static constexpr tk::Color ToastPlate = tk::Color::FromBytes(30, 34, 44, 235);
  static constexpr tk::Color ToastText = tk::Color::White();
};

// Popup sizes and places, in canvas units of the 1080x1920 screen.
constexpr tk::Vec2 kPanelSize{920, 1000};
constexpr tk::Vec2 kTitlePlace{0, 400};
constexpr tk::Vec2 kButtonSize{360, 130};
constexpr float kButtonsY = -380;
constexpr float kTwoButtonsX = 200;
constexpr float kToastRestY = -640;
constexpr float kToastSeconds = 3;

tk::Node& PopupCanvas(tk::Stage& stage, const char* name, int order) {
  tk::Node& root = stage.CreateCanvas(name, order);
  return root;
}

void BuildBasicPopup(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent, PopupLayer& layer) {
  tk::Node& root = PopupCanvas(stage, "SimplePopup", BasePopupManager::kDefaultPopupSortingLayer);
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  object.SetActive(false);
  auto& popup = object.AddComponent<BaseSimplePopup>();
  object.AddComponent<PopupVisualHandler>();
  popup.canvas = root.Get<tk::Canvas>();
  layer.BasicPopup = &popup;

  tk::Node& panel = AddNode(root, "Panel", kPanelSize);
  AddImage(panel, Palette::Panel);
  popup.TitleText = &AddTranslatedLabel(scene, &object, panel, "Title", {820, 120}, kTitlePlace, 64, Palette::Title);
  SceneNode::Of(popup.TitleText->Object())->Get<tk::Label>()->SetFontStyle(tk::Label::FontStyle::Bold);

  ButtonParts exit = AddButton(scene, &object, panel, "ExitBtn", {90, 100}, {kPanelSize.x / 2 - 60, kPanelSize.y / 2 - 60},
                               Palette::Exit, Click::Negative);
  SceneNode::Of(exit.Text->Object())->Get<tk::Label>()->SetText("X");
  tk::Button* exitButton = exit.Control;
  exitButton->OnClick().Add([&popup] { popup.CloseThisPopupPressed(); });
  popup.ExitBtn = exit.Object;

  popup.ShortContentText = &AddTranslatedLabel(scene, &object, panel, "ShortContent", {820, 560}, {0, 40}, 46, Palette::Text);
  popup.ShortContentTextLabel = SceneNode::Of(popup.ShortContentText->Object())->Get<tk::Label>();

  // The long layout: a scrolled label under the title.
  tk::Node& scroll = AddNode(panel, "LongTextScrollView", {820, 560}, {0, 40});
  scroll.Add<tk::RectMask>();
  AddImage(scroll, tk::Color::Clear());
  platform::GameObject& scrollObject = SceneNode::Create(scene, &object, scroll);
  tk::Node& content = scroll.CreateChild("Content");
  content.Rect().SetAnchors({0, 1}, {1, 1});
  content.Rect().SetPivot({0.5f, 1});
  content.Rect().SetSizeDelta({0, 560});
  auto& column = content.Add<tk::VerticalLayoutGroup>();
  column.SetChildControl(true, true);
  content.Add<tk::ContentSizeFitter>().SetVerticalFit(tk::ContentSizeFitter::Fit::PreferredSize);
  auto& scrollView = scroll.Add<tk::ScrollView>();
  scrollView.SetContent(content.Ref());
  popup.LongTextScrollView = &scrollObject;
  popup.LongTextScrollRect = &scrollView;
  tk::Node& longLabel = content.CreateChild("LongContent");
  AddLabel(longLabel, 40, Palette::Text, tk::TextAnchor::UpperLeft);
  popup.LongContentText = &SceneNode::Create(scene, &scrollObject, longLabel).AddComponent<TranslateText>();

  struct Slot {
    const char* Name;
    float X;
    tk::Color Color;
    Click Sound;
    platform::GameObject** Button;
    TranslateText** Text;
  };
  const Slot slots[] = {
      {"LeftBtn", -kTwoButtonsX, Palette::Confirm, Click::Positive, &popup.LeftBtn, &popup.LeftBtnText},
      {"RightBtn", kTwoButtonsX, Palette::Deny, Click::Negative, &popup.RightBtn, &popup.RightBtnText},
      {"LongTextLeftButton", -kTwoButtonsX, Palette::Confirm, Click::Positive, &popup.LongTextLeftButton,
       &popup.LongTextLeftButtonText},
      {"LongTextRightButton", kTwoButtonsX, Palette::Deny, Click::Negative, &popup.LongTextRightButton,
       &popup.LongTextRightButtonText},
  };
  for (const Slot& slot : slots) {
    ButtonParts button = AddButton(scene, &object, panel, slot.Name, kButtonSize, {slot.X, kButtonsY}, slot.Color, slot.Sound);
    *slot.Button = button.Object;
    *slot.Text = button.Text;
  }
}

void BuildToast(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent, PopupLayer& layer) {
  // Above every popup: a toast is a passing message, never covered.
  tk::Node& root = PopupCanvas(stage, "Toast", 100);
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  auto& toast = object.AddComponent<MavoToastNotification>();
  toast.canvas = nullptr;  // the toast keeps its own order
  toast.NotificationAnimationLength = kToastSeconds;
  toast._notificationOriginalPosition = {0, kToastRestY};
  layer.Toast = &toast;

  tk::Node& plate = AddNode(root, "InGameNotification", {900, 200}, {0, kToastRestY});
  AddImage(plate, Palette::ToastPlate).SetRaycastTarget(false);
  plate.Add<tk::CanvasGroup>().SetAlpha(0);
  plate.Get<tk::CanvasGroup>()->SetBlocksRaycasts(false);
  auto controller = std::make_shared<tk::AnimatorController>();
  controller->DefaultState = "Hidden";
  controller->States = {
      {"Hidden", 0, false, "", {{"", tk::AnimatedProperty::Alpha, {{0, 0}}}}, {}},
      {"Show", kToastSeconds, false, "Hidden",
       {{"", tk::AnimatedProperty::Alpha, {{0, 0}, {0.25f, 1}, {kToastSeconds - 0.4f, 1}, {kToastSeconds, 0}}},
        {"", tk::AnimatedProperty::Scale, {{0, 0.85f}, {0.25f, 1}}}},
       {}},
  };
  controller->Transitions = {{"", "showNotification", "Show"}};
  plate.Add<tk::Animator>().SetController(controller);
  toast.InGameNotificationAnimator = plate.Ref();
  toast.NotificationRectTransform = plate.Ref();
  toast.NotificationCanvasGroup = plate.Ref();
  toast.NotificationText = &AddTranslatedLabel(scene, &object, plate, "Text", {860, 180}, {}, 42, Palette::ToastText);
}

}  // namespace

PopupLayer BuildPopupLayer(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent) {
  PopupLayer layer;
  scene.Build([&] {
    tk::Node& backdropRoot = stage.CreateCanvas("Backdrop", BasePopupManager::kDefaultPopupSortingLayer - 1);
    platform::GameObject& backdropObject = SceneNode::Create(scene, parent, backdropRoot);
    layer.Backdrop = &backdropObject.AddComponent<BackgroundBlockerView>();
    tk::Node& image = AddFill(backdropRoot, "BGImage");
    AddImage(image, tk::Color::Clear());  // a raycast target: while up it blocks the screen below
    layer.Backdrop->BGImageComponent = image.Ref();

    BuildBasicPopup(scene, stage, parent, layer);
    BuildToast(scene, stage, parent, layer);

    platform::GameObject& managerObject = scene.CreateObject("PopupManager", parent);
    layer.Manager = &managerObject.AddComponent<BasePopupManager>();
    layer.Manager->BasicPopup = layer.BasicPopup;
    layer.Manager->ToastNotification = layer.Toast;
  });
  return layer;
}
