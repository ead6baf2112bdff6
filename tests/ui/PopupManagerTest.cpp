// The popup request record, the manager's list and its closing rules, the basic popup's buttons.
#include <gtest/gtest.h>

#include <memory>

#include "UITestScene.h"
#include "core/TranslateText.h"
#include "platform/engine/Scene.h"
#include "platform/toolkit/Canvas.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "ui/SceneNode.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BaseSimplePopup.h"
#include "ui/popups/PopupPrefabs.h"
#include "ui/popups/PopupVisualHandler.h"

namespace {

namespace tk = platform::toolkit;
using ui_testing::UITestScene;

// Checks how popup requests are classified and how the manager lists, orders, replaces and closes
// what is open. Tests hand it either a request, built by Request and shown in the one shared basic
// popup, or a special popup view made by the fixture. They then compare the manager's list, in
// order, with the state of the views, the buttons and the backdrop. The list and the visible
// popups are separate state that must agree, so many tests look at both after closing something.
std::shared_ptr<PopupData> Request(std::string title, std::string content, std::string confirm = "ok",
                                   std::string deny = "") {
  auto data = std::make_shared<PopupData>();
  // The name is built from the title before the title is moved away; afterwards its content could
  // not be relied on. "tryagain" gives "A_tryagain", while an empty title leaves the request
  // unnamed.
  data->AnalyticsName = title.empty() ? "" : "A_" + title;
  data->TitleKey = std::move(title);
  data->ContentKey = std::move(content);
  data->ConfirmBtnTextKey = std::move(confirm);
  data->DenyBtnTextKey = std::move(deny);
  return data;
}

// The content kind and the button kind are worked out from the fields, independently of each
// other. A missing title makes a toast even when the long text flag is set, and that toast still
// reports OneBtn because its confirm key is filled. A confirm key is needed for any button, so
// deny alone gives NoBtns.
TEST(PopupDataTest, DerivedKindsAndTextForm) {
  struct Case {
    std::string title;
    bool longText;
    std::string confirm, deny;
    PopupData::ContentTypes content;
    PopupData::BtnsTypes buttons;
  };
  const Case cases[] = {
      {"", true, "ok", "", PopupData::ContentTypes::Toast, PopupData::BtnsTypes::OneBtn},  // a toast, long or not
      {"t", false, "", "", PopupData::ContentTypes::ShortText, PopupData::BtnsTypes::NoBtns},
      {"t", true, "ok", "cancel", PopupData::ContentTypes::LongText, PopupData::BtnsTypes::TwoBtns},
      {"t", false, "", "cancel", PopupData::ContentTypes::ShortText, PopupData::BtnsTypes::NoBtns},  // deny alone
  };
  for (const Case& c : cases) {
    PopupData data;
    data.TitleKey = c.title;
    data.IsLongText = c.longText;
    data.ConfirmBtnTextKey = c.confirm;
    data.DenyBtnTextKey = c.deny;
    EXPECT_EQ(data.ContentType(), c.content) << c.title << c.confirm << c.deny;
    EXPECT_EQ(data.BtnsType(), c.buttons) << c.title << c.confirm << c.deny;
  }
  PopupData data;
  data.TitleKey = "tryagain";
  data.ContentKey = "pleasetryagain";
  data.ContentReplacers = std::vector<std::string>{"a", "b"};
  data.ConfirmBtnTextKey = "ok";
  // An empty lambda still counts as an action, so the text form reports True.
  data.ConfirmAction = [] {};
  // The exact punctuation matters: replacers are joined by a comma without a space, nothing but a
  // space separates them from the confirm text, and empty keys print as nothing.
  EXPECT_EQ(data.ToString(),
            "Title: tryagain, Content: pleasetryagain, ContentAfter: , ContentReplacers: a,b ConfirmBtnText: ok, "
            "has ConfirmAction: True, DenyBtnText: , has DenyAction: False");
}

// A special popup for the list rules: a root canvas of its own with a backdrop handler.
class SpecialPopup : public BasePopupView {};
// A second class, so that a test can have two special popups that differ in type but share a name.
class OtherPopup : public BasePopupView {};

// Builds the popup layer for each test and adds special popups on request. The layer's backdrop
// and manager are initialised here, before any popup is shown.
class PopupManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    layer = BuildPopupLayer(scene.Scene(), scene.Stage);
    layer.Backdrop->Init();
    layer.Manager->Init();
  }

  template <typename T>
  T& Special(const std::string& name) {
    T* view = nullptr;
    scene.Scene().Build([&] {
      tk::Node& root = scene.Stage.CreateCanvas(name);
      platform::GameObject& object = SceneNode::Create(scene.Scene(), nullptr, root);
      // Made inactive before the components go on, so the popup starts hidden and appears only
      // when it is shown.
      object.SetActive(false);
      view = &object.AddComponent<T>();
      object.AddComponent<PopupVisualHandler>();
      // These are filled in by hand: the canvas is where the sorting order is read back, and the
      // name is what closing compares with other open popups.
      view->canvas = root.Get<tk::Canvas>();
      view->popupName = name;
    });
    return *view;
  }

  // The views in list order, as pointers, so one comparison checks identity, order and the absence
  // of leftovers.
  std::vector<const IPopupView*> Listed() const {
    std::vector<const IPopupView*> views;
    for (const auto& entry : layer.Manager->OpenPopups()) views.push_back(entry.View);
    return views;
  }
  std::string Text(TranslateText* label) { return SceneNode::Of(label->Object())->Get<tk::Label>()->Text(); }
  tk::Node& NodeOf(platform::GameObject* object) { return *SceneNode::Of(*object); }

  UITestScene scene;
  PopupLayer layer;
};

TEST_F(PopupManagerTest, SortingOrderCountsTheListAtTheMomentOfOpening) {
  BaseSimplePopup& basic = *layer.BasicPopup;
  layer.Manager->ShowPopup(Request("tryagain", "pleasetryagain"));
  // The order is 5 plus the number of listed popups at that moment. The request is already in the
  // list, so 5 + 1 = 6.
  EXPECT_EQ(basic.canvas->SortingOrder(), 6) << "a titled request is listed before it shows";
  SpecialPopup& special = Special<SpecialPopup>("Special");
  layer.Manager->ShowPopup(special);
  // The list still holds only the basic popup when this one shows, so it also gets 5 + 1 = 6.
  EXPECT_EQ(special.canvas->SortingOrder(), 6) << "a special popup is listed after it shows";
  layer.Manager->ShowPopup(special);
  // The list has two entries by now; working the order out afresh would give 7.
  EXPECT_EQ(special.canvas->SortingOrder(), 6) << "an open popup keeps its order";
  EXPECT_EQ(Listed(), (std::vector<const IPopupView*>{&basic, &special}));

  layer.Manager->ClosePopup(basic);
  layer.Manager->ClosePopup(special);
  EXPECT_TRUE(Listed().empty());
  layer.Manager->ShowPopup(special);
  // With the list empty and the popup not yet in it, the order is 5 + 0.
  EXPECT_EQ(special.canvas->SortingOrder(), 5);
}

TEST_F(PopupManagerTest, ANewTitledRequestReplacesTheOneOnScreen) {
  auto first = Request("tryagain", "pleasetryagain");
  bool firstConfirmed = false;
  first->ConfirmAction = [&] { firstConfirmed = true; };
  layer.Manager->ShowPopup(first);
  auto second = Request("success", "watchvideosandwin");
  layer.Manager->ShowPopup(second);
  // Both requests use the same basic popup, so the second takes the place of the first instead of
  // adding an entry.
  EXPECT_EQ(Listed().size(), 1u);
  EXPECT_FALSE(layer.Manager->IsPopupOpen(*first));
  EXPECT_TRUE(layer.Manager->IsPopupOpen(*second));
  EXPECT_EQ(Text(layer.BasicPopup->TitleText), "Success!");
  // The second request has no confirm action, so this tap just closes the popup. Had the first
  // one's action been kept, it would run here.
  ASSERT_TRUE(scene.Driver.Tap(NodeOf(layer.BasicPopup->LeftBtn)));
  EXPECT_FALSE(firstConfirmed) << "the replaced request's actions are forgotten";
  EXPECT_FALSE(layer.BasicPopup->IsOpen);
}

// A button with an action runs it and leaves the popup open, so closing is then up to that action.
// A button without an action closes the popup, and so does the exit button even when both actions
// are set.
TEST_F(PopupManagerTest, ButtonsRunTheirActionOrClose) {
  struct Case {
    const char* name;
    bool confirmAction, denyAction;
    const char* press;  // "left", "right", "exit"
    bool leftShown, rightShown;
    bool closes;
    int confirms, denies;
  };
  const Case cases[] = {
      {"confirm without action closes", false, false, "left", true, true, true, 0, 0},
      {"confirm with an action runs only it", true, false, "left", true, true, false, 1, 0},
      {"deny without action closes", true, false, "right", true, true, true, 0, 0},
      {"deny with an action runs only it", false, true, "right", true, true, false, 0, 1},
      {"exit closes", true, true, "exit", true, true, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The actions below capture these counters by reference, so no button may be pressed once this
    // pass is over.
    int confirms = 0, denies = 0;
    auto data = Request("leavegame", "areyousureyouwanttoleavethisgame", "yescapitalized", "nocapitalized");
    data->HasExitBtn = true;
    if (c.confirmAction) data->ConfirmAction = [&] { ++confirms; };
    if (c.denyAction) data->DenyAction = [&] { ++denies; };
    layer.Manager->ShowPopup(data);
    scene.Frame();
    EXPECT_EQ(NodeOf(layer.BasicPopup->LeftBtn).ActiveInHierarchy(), c.leftShown);
    EXPECT_EQ(NodeOf(layer.BasicPopup->RightBtn).ActiveInHierarchy(), c.rightShown);
    // Any name other than "left" or "right" selects the exit button.
    platform::GameObject* target = std::string(c.press) == "left"    ? layer.BasicPopup->LeftBtn
                                   : std::string(c.press) == "right" ? layer.BasicPopup->RightBtn
                                                                     : layer.BasicPopup->ExitBtn;
    ASSERT_TRUE(scene.Driver.Tap(NodeOf(target)));
    EXPECT_EQ(!layer.BasicPopup->IsOpen, c.closes);
    EXPECT_EQ(confirms, c.confirms);
    EXPECT_EQ(denies, c.denies);
    // Where an action ran, the popup is still open and must be closed before the next case. Where
    // the tap already closed it, this second close has to do nothing.
    layer.Manager->ClosePopup(*data);
    EXPECT_FALSE(layer.BasicPopup->IsOpen);
  }
}

TEST_F(PopupManagerTest, AHiddenBasicPopupKeepsNoTextOrButton) {
  auto data = Request("leavegame", "areyousureyouwanttoleavethisgame", "yescapitalized", "nocapitalized");
  data->HasExitBtn = true;
  layer.Manager->ShowPopup(data);
  // Shows that a text was really there, so the empty strings after closing mean that it was
  // cleared.
  EXPECT_EQ(Text(layer.BasicPopup->LeftBtnText), "Yes");
  layer.Manager->ClosePopup(*data);
  BaseSimplePopup& popup = *layer.BasicPopup;
  // Both layouts are covered, although only the short one was used, so nothing may linger in
  // either.
  for (TranslateText* label : {popup.ShortContentText, popup.LeftBtnText, popup.RightBtnText, popup.LongContentText,
                               popup.LongTextLeftButtonText, popup.LongTextRightButtonText})
    EXPECT_EQ(Text(label), "") << label->Object().Name();
  for (platform::GameObject* button : {popup.LeftBtn, popup.RightBtn, popup.LongTextLeftButton, popup.LongTextRightButton,
                                       popup.ExitBtn})
    EXPECT_FALSE(button->ActiveSelf()) << button->Name();

  auto only = Request("tryagain", "pleasetryagain", "", "cancel");
  layer.Manager->ShowPopup(only);
  EXPECT_FALSE(popup.LeftBtn->ActiveSelf()) << "a deny key alone shows no button";
  EXPECT_FALSE(popup.RightBtn->ActiveSelf());
}

TEST_F(PopupManagerTest, ClosingByNameNeverTakesAnUnnamedPopupAlong) {
  SpecialPopup& a = Special<SpecialPopup>("");
  OtherPopup& b = Special<OtherPopup>("");
  auto unnamed = Request("tryagain", "pleasetryagain");
  // With its name cleared, the request is as unnamed as the two views, which makes all three open
  // popups candidates for a wrong match on the empty name.
  unnamed->AnalyticsName.clear();
  layer.Manager->ShowPopup(unnamed);
  layer.Manager->ShowPopup(a);
  layer.Manager->ShowPopup(b);
  // An empty name must not be used for matching, so only this very view closes.
  layer.Manager->ClosePopup(a);
  EXPECT_FALSE(a.IsOpen);
  EXPECT_TRUE(b.IsOpen);
  EXPECT_TRUE(layer.BasicPopup->IsOpen) << "the request's actions must survive";

  // Named views close every open popup of that name, adjacent ones included.
  SpecialPopup& c = Special<SpecialPopup>("Shared");
  OtherPopup& d = Special<OtherPopup>("Shared");
  layer.Manager->ShowPopup(c);
  // Opened one after the other, the two are neighbours at the end of the list: basic, b, c, d.
  // Removing c while walking the list must not skip the entry that moves into its place, or d
  // would stay open.
  layer.Manager->ShowPopup(d);
  layer.Manager->ClosePopup(c);
  EXPECT_FALSE(c.IsOpen);
  EXPECT_FALSE(d.IsOpen);
  EXPECT_EQ(Listed(), (std::vector<const IPopupView*>{layer.BasicPopup, &b}));
}

// The views share a class but not a name, so the list has to tell them apart by instance; going by
// type would mix up the two entries.
TEST_F(PopupManagerTest, TwoViewsOfOneClassStayListedAndClosable) {
  SpecialPopup& first = Special<SpecialPopup>("First");
  SpecialPopup& second = Special<SpecialPopup>("Second");
  layer.Manager->ShowPopup(first);
  layer.Manager->ShowPopup(second);
  layer.Manager->ShowPopup(first);  // shown again: moves to the end
  EXPECT_EQ(Listed(), (std::vector<const IPopupView*>{&second, &first}));
  // Closed from the popup's own side, in the opposite order to the one in which they are listed.
  first.CloseThisPopupPressed();
  second.CloseThisPopupPressed();
  EXPECT_FALSE(first.IsOpen);
  EXPECT_FALSE(second.IsOpen);
  EXPECT_TRUE(Listed().empty());
}

TEST_F(PopupManagerTest, ClosingByRequestAndIsPopupOpen) {
  SpecialPopup& special = Special<SpecialPopup>("Special");
  layer.Manager->ShowPopup(special);
  // The special popup is open but its entry has no request; a request with empty keys must not be
  // taken as a match for it.
  EXPECT_FALSE(layer.Manager->IsPopupOpen(*Request("", ""))) << "special popups carry no request";
  auto data = Request("tryagain", "pleasetryagain");
  layer.Manager->ShowPopup(data);
  OtherPopup& newer = Special<OtherPopup>("Newer");
  layer.Manager->ShowPopup(newer);
  // Another object with another confirm key but the same title and content, and it still counts as
  // the same request.
  auto sameKeys = Request("tryagain", "pleasetryagain", "cancel");
  EXPECT_TRUE(layer.Manager->IsPopupOpen(*sameKeys));
  // Hiding the view directly bypasses the manager, so the answer has to take the view's visibility
  // into account and not just the list.
  layer.BasicPopup->HidePopup();  // hidden outside the manager
  EXPECT_FALSE(layer.Manager->IsPopupOpen(*sameKeys));
  // Shown again after being hidden behind the manager's back; the final list proves that this
  // leaves no stale second entry for the basic popup.
  layer.Manager->ShowPopup(data);
  layer.Manager->ClosePopup(*sameKeys);
  EXPECT_FALSE(layer.BasicPopup->IsOpen);
  // The close must reach an entry by its request, leaving the special popups opened before and
  // after it alone.
  EXPECT_TRUE(newer.IsOpen);
  EXPECT_TRUE(special.IsOpen);
  EXPECT_EQ(Listed(), (std::vector<const IPopupView*>{&special, &newer}));
}

TEST_F(PopupManagerTest, BackdropFollowsTheVisiblePopupsAndBlocksTheScreen) {
  tk::Node& underneath = scene.Canvas->CreateChild("Underneath");
  // Filling the canvas and carrying an image, this node receives presses wherever nothing lies
  // above it.
  underneath.Rect().Stretch();
  underneath.Add<tk::Image>();
  SpecialPopup& a = Special<SpecialPopup>("A");
  layer.Manager->ShowPopup(a);
  // Each step waits 0.5 s so that a fade has ended before the backdrop is judged.
  scene.RunFor(0.5);
  EXPECT_EQ(layer.Backdrop->ActivePopupsCounter(), 1);
  EXPECT_FALSE(scene.Driver.Reaches(underneath)) << "the backdrop takes presses below the popups";
  layer.Manager->ShowPopup(Request("tryagain", "pleasetryagain"));
  scene.RunFor(0.5);
  // Special and basic popups feed the same count: 1 for the special one, 2 with the request, back
  // to 1 when the first closes and 0 after the last.
  EXPECT_EQ(layer.Backdrop->ActivePopupsCounter(), 2);
  layer.Manager->ClosePopup(a);
  scene.RunFor(0.5);
  EXPECT_TRUE(SceneNode::Of(layer.Backdrop->Object())->Find("BGImage")->ActiveInHierarchy());
  layer.BasicPopup->CloseThisPopupPressed();
  scene.RunFor(0.5);
  EXPECT_EQ(layer.Backdrop->ActivePopupsCounter(), 0);
  // Being transparent is not enough: the faded backdrop must also stop taking presses.
  EXPECT_TRUE(scene.Driver.Reaches(underneath));
}

}  // namespace
