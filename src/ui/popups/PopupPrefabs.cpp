/*
 * Builds the popup layer in code: canvases, panels, labels and buttons, plus the view components
 * that drive them. BuildPopupLayer runs one builder per popup inside a single scene.Build call,
 * and each builder stores its view's pointer in the shared PopupLayer. The manager comes last
 * because it is wired from those fields. Views reach their nodes through the references assigned
 * here, and button clicks lead straight back into the views.
 */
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
#include "ui/popups/BaseEmergencyPopup.h"
#include "ui/popups/BaseForceUpdatePopup.h"
#include "ui/popups/BaseNativePopup.h"
#include "ui/popups/DarkerPopupVisualHandler.h"
#include "ui/popups/DisconnectedAfter2UnplayedTurnsPopup.h"
#include "ui/popups/NativeDialogView.h"
#include "ui/popups/NoInternetInGamePopupView.h"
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
  // Alpha 235 of 255 is about 92%, so a little of the screen shows through the plate.
  static constexpr tk::Color ToastPlate = tk::Color::FromBytes(30, 34, 44, 235);
  static constexpr tk::Color ToastText = tk::Color::White();
  static constexpr tk::Color Warning = tk::Color::FromBytes(214, 96, 40);
  static constexpr tk::Color DialogPlate = tk::Color::FromBytes(48, 48, 52);
  static constexpr tk::Color DialogText = tk::Color::FromBytes(236, 236, 240);
  static constexpr tk::Color DialogButton = tk::Color::FromBytes(120, 170, 255);
  // Alpha 150 of 255 is about 59%: the game stays visible, but dimmed, behind the dialog.
  static constexpr tk::Color DialogDim = tk::Color::FromBytes(0, 0, 0, 150);
};

// Popup sizes and places, in canvas units of the 1080x1920 screen.
constexpr tk::Vec2 kPanelSize{920, 1000};
constexpr tk::Vec2 kTitlePlace{0, 400};
constexpr tk::Vec2 kButtonSize{360, 130};
// A 130 high button centred here spans -445 to -315, which keeps it inside the panel's lower edge
// at -500.
constexpr float kButtonsY = -380;
// With 360 wide buttons the left one spans -380 to -20 and the right one 20 to 380, leaving a gap
// of 40.
constexpr float kTwoButtonsX = 200;
constexpr float kToastRestY = -640;
// Used both for the hide timer and for the animator's Show state, so the fade out ends as the node
// is hidden.
constexpr float kToastSeconds = 3;
constexpr int kNativeDialogOrder = 200;  // the platform's dialog covers the whole game

tk::Node& PopupCanvas(tk::Stage& stage, const char* name, int order) {
  tk::Node& root = stage.CreateCanvas(name, order);
  return root;
}

// Creates two layouts in one popup, a short label and a scrolled long one, each with its own pair
// of buttons. The popup keeps pointers to all of them; which ones show is not decided here.
void BuildBasicPopup(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent, PopupLayer& layer) {
  tk::Node& root = PopupCanvas(stage, "SimplePopup", BasePopupManager::kDefaultPopupSortingLayer);
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  // The popup starts hidden, unlike the toast and the native dialog, whose objects must stay
  // active to do their work.
  object.SetActive(false);
  auto& popup = object.AddComponent<BaseSimplePopup>();
  object.AddComponent<PopupVisualHandler>();
  popup.canvas = root.Get<tk::Canvas>();
  layer.BasicPopup = &popup;

  tk::Node& panel = AddNode(root, "Panel", kPanelSize);
  AddImage(panel, Palette::Panel);
  popup.TitleText = &AddTranslatedLabel(scene, &object, panel, "Title", {820, 120}, kTitlePlace, 64, Palette::Title);
  SceneNode::Of(popup.TitleText->Object())->Get<tk::Label>()->SetFontStyle(tk::Label::FontStyle::Bold);

  // For the 920 by 1000 panel this place is {400, 440}, 60 units in from the right and top edges.
  ButtonParts exit = AddButton(scene, &object, panel, "ExitBtn", {90, 100}, {kPanelSize.x / 2 - 60, kPanelSize.y / 2 - 60},
                               Palette::Exit, Click::Negative);
  SceneNode::Of(exit.Text->Object())->Get<tk::Label>()->SetText("X");
  tk::Button* exitButton = exit.Control;
  // The capture refers to the component, not to a local of this function, so it holds after the
  // builder returns, for as long as the popup exists.
  exitButton->OnClick().Add([&popup] { popup.CloseThisPopupPressed(); });
  popup.ExitBtn = exit.Object;

  // Height 560 around y 40 spans -240 to 320, between the title's lower edge at 340 and the
  // buttons' upper edge at -315. The long layout takes the same area, so the two must not show
  // together.
  popup.ShortContentText = &AddTranslatedLabel(scene, &object, panel, "ShortContent", {820, 560}, {0, 40}, 46, Palette::Text);
  popup.ShortContentTextLabel = SceneNode::Of(popup.ShortContentText->Object())->Get<tk::Label>();

  // The long layout: a scrolled label under the title.
  tk::Node& scroll = AddNode(panel, "LongTextScrollView", {820, 560}, {0, 40});
  // Clips the content to the view; a long text would otherwise run over the title and the buttons.
  scroll.Add<tk::RectMask>();
  // Invisible, but it gives the scroll area an image that can receive presses and drags.
  AddImage(scroll, tk::Color::Clear());
  platform::GameObject& scrollObject = SceneNode::Create(scene, &object, scroll);
  tk::Node& content = scroll.CreateChild("Content");
  // Anchored along the top edge with its pivot at the top, the content keeps the view's width
  // (size delta 0) and grows downwards, so a long text starts at its first line.
  content.Rect().SetAnchors({0, 1}, {1, 1});
  content.Rect().SetPivot({0.5f, 1});
  content.Rect().SetSizeDelta({0, 560});
  auto& column = content.Add<tk::VerticalLayoutGroup>();
  // The column sizes the label, and the fitter below then makes the content as tall as the column
  // prefers. Without the pair the height would stay at 560 and a longer text could not be scrolled
  // to its end.
  column.SetChildControl(true, true);
  content.Add<tk::ContentSizeFitter>().SetVerticalFit(tk::ContentSizeFitter::Fit::PreferredSize);
  auto& scrollView = scroll.Add<tk::ScrollView>();
  scrollView.SetContent(content.Ref());
  popup.LongTextScrollView = &scrollObject;
  popup.LongTextScrollRect = &scrollView;
  tk::Node& longLabel = content.CreateChild("LongContent");
  AddLabel(longLabel, 40, Palette::Text, tk::TextAnchor::UpperLeft);
  popup.LongContentText = &SceneNode::Create(scene, &scrollObject, longLabel).AddComponent<TranslateText>();

  // One row per button: its look and click sound, and the addresses of the two popup fields that
  // receive the finished object and text.
  struct Slot {
    const char* Name;
    float X;
    tk::Color Color;
    Click Sound;
    platform::GameObject** Button;
    TranslateText** Text;
  };
  // The short and long pairs share the same places, so only one pair should be visible at a time.
  // Left is the confirming button and right the denying one in both.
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

// Leaves the object active: BaseToastNotification::ShowPopup starts its routine only on an active,
// enabled component and otherwise just logs a warning. Only the plate's node is switched off and
// on.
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
  // Neither the plate's image nor its canvas group takes presses, so a toast never blocks the
  // controls it covers.
  AddImage(plate, Palette::ToastPlate).SetRaycastTarget(false);
  // Transparent from the start, so the plate is not seen before the first toast.
  plate.Add<tk::CanvasGroup>().SetAlpha(0);
  plate.Get<tk::CanvasGroup>()->SetBlocksRaycasts(false);
  auto controller = std::make_shared<tk::AnimatorController>();
  controller->DefaultState = "Hidden";
  // Hidden holds alpha 0. Show fades in and grows from 0.85 to full size in 0.25 s, stays opaque
  // until 2.6 s (3 - 0.4) and is transparent again at 3 s.
  controller->States = {
      {"Hidden", 0, false, "", {{"", tk::AnimatedProperty::Alpha, {{0, 0}}}}, {}},
      {"Show", kToastSeconds, false, "Hidden",
       {{"", tk::AnimatedProperty::Alpha, {{0, 0}, {0.25f, 1}, {kToastSeconds - 0.4f, 1}, {kToastSeconds, 0}}},
        {"", tk::AnimatedProperty::Scale, {{0, 0.85f}, {0.25f, 1}}}},
       {}},
  };
  // The trigger name must equal the string MavoToastNotification sets; with a different one Show
  // would not be entered and the plate would stay transparent.
  controller->Transitions = {{"", "showNotification", "Show"}};
  plate.Add<tk::Animator>().SetController(controller);
  toast.InGameNotificationAnimator = plate.Ref();
  // This reference and the next serve the base class's tween animation. The override in
  // MavoToastNotification uses just the animator reference above.
  toast.NotificationRectTransform = plate.Ref();
  toast.NotificationCanvasGroup = plate.Ref();
  toast.NotificationText = &AddTranslatedLabel(scene, &object, plate, "Text", {860, 180}, {}, 42, Palette::ToastText);
}

// A special popup: a root canvas with a panel, a backdrop handler, the view component T.
template <typename T>
T& SpecialPopup(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent, const char* name,
                const char* analyticsName, tk::Vec2 panelSize, bool darker, platform::GameObject*& objectOut,
                tk::Node*& panelOut) {
  // The order shared with the basic popup, one above the backdrop's.
  tk::Node& root = PopupCanvas(stage, name, BasePopupManager::kDefaultPopupSortingLayer);
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  object.SetActive(false);
  T& view = object.AddComponent<T>();
  // Each popup gets a single handler; the darker one differs only in what it answers for the
  // backdrop shade.
  if (darker)
    object.AddComponent<DarkerPopupVisualHandler>();
  else
    object.AddComponent<PopupVisualHandler>();
  view.canvas = root.Get<tk::Canvas>();
  view.popupName = analyticsName;
  tk::Node& panel = AddNode(root, "Panel", panelSize);
  AddImage(panel, Palette::Panel);
  // The caller gets the object, to parent its labels and buttons, and the panel, to place them on.
  // Both pointers are null in the callers until this call.
  objectOut = &object;
  panelOut = &panel;
  return view;
}

// Builds two blocks of equal size on one panel, the reconnecting icon and the content with its
// button. SwitchScreen turns the first on and the second off, so they do not overlap on screen.
void BuildConnectionPopup(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent, PopupLayer& layer) {
  platform::GameObject* object = nullptr;
  tk::Node* panel = nullptr;
  auto& view = SpecialPopup<NoInternetInGamePopupView>(scene, stage, parent, "NoInternetInGamePopup", "", {760, 520},
                                                       true, object, panel);
  layer.NoInternet = &view;
  // The reconnecting screen: a flashing icon and a caption.
  tk::Node& icons = AddNode(*panel, "FlashingNoInternetIcon", {700, 440});
  tk::Node& icon = AddNode(icons, "NoInternetIcon", {180, 180}, {0, 80});
  AddImage(icon, Palette::Warning).SetRaycastTarget(false);
  // The bar and the dot form an exclamation mark. They have images of their own, while the flash
  // changes the colour of the icon's image alone.
  tk::Node& bar = AddNode(icon, "Bar", {40, 120}, {0, 10});
  AddImage(bar, tk::Color::White()).SetRaycastTarget(false);
  tk::Node& dot = AddNode(icon, "Dot", {40, 36}, {0, -62});
  AddImage(dot, tk::Color::White()).SetRaycastTarget(false);
  AddTranslatedLabel(scene, object, icons, "Caption", {680, 120}, {0, -120}, 48, Palette::Title)
      .TranslatableTextProp()
      .SetKey("reconnecting", true);
  // The container is what SwitchScreen shows and hides, caption included; the icon below is what
  // Update flashes.
  view.FlashingNoInternetIconContainer = icons.Ref();
  view.NoInternetIcon = icon.Ref();
  // The content block with its back-to-menu button, hidden by the reconnecting screen.
  tk::Node& content = AddNode(*panel, "ContentWithButton", {700, 440});
  AddTranslatedLabel(scene, object, content, "Title", {680, 120}, {0, 100}, 52, Palette::Title)
      .TranslatableTextProp()
      .SetKey("connectivityissue", true);
  ButtonParts back = AddButton(scene, object, content, "BackToMenu", {420, 130}, {0, -120}, Palette::Confirm);
  back.Text->TranslatableTextProp().SetKey("backtomenu", true);
  // Raises the same EBackToMenuPressed event that the view raises by itself when reconnecting
  // fails, so a listener handles both alike.
  back.Control->OnClick().Add([&view] { view.BackToMenuPressed(); });
  view.ContentWithButton = content.Ref();
}

// A fixed text with a single button, on the normal backdrop shade.
void BuildDisconnectedPopup(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent, PopupLayer& layer) {
  platform::GameObject* object = nullptr;
  tk::Node* panel = nullptr;
  auto& view = SpecialPopup<DisconnectedAfter2UnplayedTurnsPopup>(
      scene, stage, parent, "DisconnectedAfter2UnplayedTurnsPopup", "DisconnectedAfter2UnplayedTurns", {820, 520}, false,
      object, panel);
  layer.Disconnected = &view;
  AddTranslatedLabel(scene, object, *panel, "Content", {740, 300}, {0, 60}, 46, Palette::Text)
      .TranslatableTextProp()
      .SetKey("youwereremovedfromthegame", true);
  ButtonParts ok = AddButton(scene, object, *panel, "Ok", kButtonSize, {0, -170}, Palette::Confirm, Click::Positive);
  ok.Text->TranslatableTextProp().SetKey("ok", true);
  // Lets the player close the notice before its own 10 s timer does.
  ok.Control->OnClick().Add([&view] { view.CloseThisPopupPressed(); });
}

// Title and content are plain labels rather than translated ones, because an EmergencyMessage
// brings its own wording for each language.
void BuildEmergencyPopup(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent, PopupLayer& layer) {
  platform::GameObject* object = nullptr;
  tk::Node* panel = nullptr;
  auto& view = SpecialPopup<BaseEmergencyPopup>(scene, stage, parent, "EmergencyPopup", "EmergencyMessage", kPanelSize,
                                                true, object, panel);
  layer.Emergency = &view;
  tk::Node& title = AddNode(*panel, "Title", {820, 120}, kTitlePlace);
  AddLabel(title, 60, Palette::Title).SetFontStyle(tk::Label::FontStyle::Bold);
  tk::Node& content = AddNode(*panel, "Content", {820, 560}, {0, 40});
  AddLabel(content, 44, Palette::Text);
  view.EmergencyMessagePopupTitle = title.Ref();
  view.EmergencyMessagePopupContent = content.Ref();
  ButtonParts close = AddButton(scene, object, *panel, "Close", kButtonSize, {0, kButtonsY}, Palette::Confirm);
  close.Control->OnClick().Add([&view] { view.CloseThisPopupPressed(); });
  // The view gets both the object and its text, as the notice's settings carry an on/off flag and
  // a translation key for this button.
  view.EmergencyMessageCloseButton = close.Object;
  view.EmergencyMessageCloseButtonTranslateText = close.Text;
}

// The object stays active so that the view's Update can keep polling the platform's open dialogs;
// the view shows and hides the Dialog node inside it instead.
void BuildNativeDialog(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent, PopupLayer& layer) {
  tk::Node& root = stage.CreateCanvas("NativeDialog", kNativeDialogOrder);
  platform::GameObject& object = SceneNode::Create(scene, parent, root);
  auto& view = object.AddComponent<NativeDialogView>();
  layer.NativeDialog = &view;
  view.StageRef = &stage;
  tk::Node& dialog = AddFill(root, "Dialog");
  AddImage(dialog, Palette::DialogDim);  // modal: takes every press outside the dialog
  tk::Node& plate = AddNode(dialog, "Plate", {860, 560});
  AddImage(plate, Palette::DialogPlate);
  tk::Node& title = AddNode(plate, "Title", {780, 90}, {0, 200});
  AddLabel(title, 50, Palette::DialogText, tk::TextAnchor::MiddleLeft).SetFontStyle(tk::Label::FontStyle::Bold);
  // Height 260 around y 20 spans -110 to 150, just under the title, which ends at 155, and above
  // the buttons, which start at -150.
  tk::Node& message = AddNode(plate, "Message", {780, 260}, {0, 20});
  AddLabel(message, 40, Palette::DialogText, tk::TextAnchor::UpperLeft);
  // Makes a button that looks like bare text. It adds no click handler, since the view's Awake
  // does that, and puts the label below the button, where the view's depth-first label search
  // finds it.
  auto textButton = [&](const char* name, float x) -> tk::Node& {
    tk::Node& button = AddNode(plate, name, {260, 100}, {x, -200});
    AddImage(button, tk::Color::Clear());
    button.Add<tk::Button>();
    tk::Node& text = AddFill(button, "Text");
    AddLabel(text, 42, Palette::DialogButton).SetFontStyle(tk::Label::FontStyle::Bold);
    return button;
  };
  // As on the phone: the positive button on the right, the negative one left of it.
  view.PositiveButton = textButton("PositiveButton", 270).Ref();
  view.NegativeButton = textButton("NegativeButton", 0).Ref();
  view.Dialog = dialog.Ref();
  view.Title = title.Ref();
  view.Message = message.Ref();
}

}  // namespace

PopupLayer BuildPopupLayer(platform::Scene& scene, tk::Stage& stage, platform::GameObject* parent) {
  PopupLayer layer;
  // The callback fills layer by reference and layer is returned right after, so Build has to run
  // it before it returns.
  scene.Build([&] {
    // One order below the popups, so the backdrop lies over the game but behind an open popup.
    tk::Node& backdropRoot = stage.CreateCanvas("Backdrop", BasePopupManager::kDefaultPopupSortingLayer - 1);
    platform::GameObject& backdropObject = SceneNode::Create(scene, parent, backdropRoot);
    layer.Backdrop = &backdropObject.AddComponent<BackgroundBlockerView>();
    tk::Node& image = AddFill(backdropRoot, "BGImage");
    AddImage(image, tk::Color::Clear());  // a raycast target: while up it blocks the screen below
    layer.Backdrop->BGImageComponent = image.Ref();

    BuildBasicPopup(scene, stage, parent, layer);
    BuildToast(scene, stage, parent, layer);
    BuildConnectionPopup(scene, stage, parent, layer);
    BuildDisconnectedPopup(scene, stage, parent, layer);
    BuildEmergencyPopup(scene, stage, parent, layer);
    BuildNativeDialog(scene, stage, parent, layer);

    platform::GameObject& managerObject = scene.CreateObject("PopupManager", parent);
    layer.Manager = &managerObject.AddComponent<BasePopupManager>();
    layer.NativePopup = &managerObject.AddComponent<BaseNativePopup>();
    // Gets an object with a component but no canvas or panel here, unlike the other popups.
    layer.ForceUpdate = &scene.CreateObject("ForceUpdatePopup", parent).AddComponent<BaseForceUpdatePopup>();
    layer.ForceUpdate->popupName = "ForceUpdate";
    // The manager is given three views; the connection, disconnected, emergency and force update
    // popups are reachable through the layer alone.
    layer.Manager->BasicPopup = layer.BasicPopup;
    layer.Manager->ToastNotification = layer.Toast;
    // NoInternetInGamePopupView reports a failed reconnect through this pointer and shows no
    // dialog while it is null.
    layer.Manager->NativePopup = layer.NativePopup;
  });
  return layer;
}
