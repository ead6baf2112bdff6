// Buttons, toggles and groups, input fields, dropdowns, particles.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/Log.h"
#include "platform/toolkit/Toolkit.h"

namespace platform::toolkit {
namespace {

// Members are initialised in the order they are declared: the canvas and the driver both need the
// stage, so it must stay first. Nodes made here belong to the stage, and references to them must
// not outlive the Screen.
struct Screen {
  Stage stage;
  Node& canvas = stage.CreateCanvas("Canvas");
  HeadlessDriver driver{stage};
  int next = 0;

  Node& Box(Vec2 size = {200, 80}, Node* parent = nullptr) {
    Node& n = (parent ? *parent : canvas).CreateChild("n" + std::to_string(next));
    n.Rect().SetSizeDelta(size);
    // Boxes go down the canvas in steps of 100: the first at 700, the next at 600. At the default
    // height of 80 that leaves a gap of 20, so a press on one box does not land on its neighbour.
    // A taller box would need a place of its own.
    n.Rect().SetAnchoredPosition({0, 700.0f - 100.0f * next++});
    n.Add<Image>();
    return n;
  }
};

TEST(Buttons, TintAndSpriteSwapShowTheState) {
  Screen s;
  Node& node = s.Box();
  auto& button = node.Add<Button>();
  Image& image = *node.Get<Image>();
  EXPECT_EQ(image.DrawColor(), button.Colors().Normal);
  ASSERT_TRUE(s.driver.Press(node));
  EXPECT_EQ(image.DrawColor(), button.Colors().Pressed);
  s.driver.Release();
  // Release ends the press but leaves the pointer over the button, so Normal comes back only after
  // MoveOff.
  EXPECT_EQ(image.DrawColor(), button.Colors().Highlighted);  // still hovered
  s.driver.MoveOff();
  EXPECT_EQ(image.DrawColor(), button.Colors().Normal);
  button.SetInteractable(false);
  EXPECT_EQ(image.DrawColor(), button.Colors().Disabled);

  // The button was left disabled above and has to be enabled again before a press can show the
  // pressed sprite.
  button.SetInteractable(true);
  button.SetTransition(Selectable::Transition::SpriteSwap);
  image.SetSprite(Sprite{"up", "ui", {0, 0, 10, 10}});
  button.SetPressedSprite(Sprite{"down", "ui", {10, 0, 10, 10}});
  ASSERT_TRUE(s.driver.Press(node));
  EXPECT_EQ(image.ActiveSprite()->Name, "down");
  s.driver.Release();
  // The pointer still hovers here and no highlighted sprite was set, so the image goes back to its
  // own sprite.
  EXPECT_EQ(image.ActiveSprite()->Name, "up");

  // A canvas group turned off later is shown at the next update.
  auto& group = s.canvas.Add<CanvasGroup>();
  group.SetInteractable(false);
  // The button does not hear of the group's change directly. Its state is checked only after an
  // update has run.
  s.stage.Update(0.016f);
  EXPECT_EQ(button.CurrentState(), Selectable::State::Disabled);
}

// Listeners run in the order they were added, from a list taken when the click starts. The first
// is gone before the tap, so 1 is never recorded, and the last still records 3 after its button
// was destroyed.
TEST(Buttons, ListenersCanBeReplacedAndMayDestroyTheirButton) {
  Screen s;
  Node& node = s.Box();
  auto& button = node.Add<Button>();
  std::vector<int> calls;
  button.OnClick().Add([&] { calls.push_back(1); });
  button.OnClick().RemoveAll();
  button.OnClick().Add([&] { calls.push_back(2); });
  button.OnClick().Add([&] { node.Destroy(); });
  button.OnClick().Add([&] { calls.push_back(3); });  // the snapshot still runs
  EXPECT_TRUE(s.driver.Tap(node));
  EXPECT_EQ(calls, (std::vector<int>{2, 3}));
  // Destroying a node from inside its own click is finished by the update, so the child count is
  // read only after it.
  s.stage.Update(0.016f);
  EXPECT_EQ(s.canvas.ChildCount(), 0u);
}

// The checkmark follows the value however it changes, and starts hidden because a new toggle is
// off. The listener hears only changes that are meant to notify.
TEST(Toggles, ClicksProgrammaticSetsAndCheckmark) {
  Screen s;
  Node& node = s.Box();
  auto& toggle = node.Add<Toggle>();
  Node& mark = node.CreateChild("Checkmark");
  toggle.SetCheckmark(mark.Ref());
  EXPECT_FALSE(mark.ActiveSelf());
  std::vector<bool> changes;
  toggle.OnValueChanged().Add([&](bool on) { changes.push_back(on); });
  EXPECT_TRUE(s.driver.Tap(node));
  EXPECT_TRUE(toggle.IsOn());
  EXPECT_TRUE(mark.ActiveSelf());
  // The second argument turns the notification off: the checkmark still hides, but nothing is
  // added to the recorded changes.
  toggle.SetIsOn(false, false);  // silent
  EXPECT_FALSE(mark.ActiveSelf());
  toggle.SetInteractable(false);
  // Tap reports that the press reached the node, not that anything changed, so it is true for a
  // disabled toggle too. The value has to be checked separately.
  EXPECT_TRUE(s.driver.Tap(node));
  EXPECT_FALSE(toggle.IsOn());
  EXPECT_EQ(changes, (std::vector<bool>{true}));
}

TEST(Toggles, GroupsAreExclusiveAndSurviveEitherSideGoingFirst) {
  Screen s;
  Node& holder = s.canvas.CreateChild("Group");
  auto& group = holder.Add<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) {
    Toggle& t = s.Box().Add<Toggle>();
    t.SetGroup(&group);
    // The index is captured by value because the loop variable is gone by the time a listener
    // runs. The log is shared by reference to record the order across all three toggles.
    t.OnValueChanged().Add([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(&t);
  }
  EXPECT_TRUE(s.driver.Tap(toggles[0]->GetNode()));
  EXPECT_TRUE(s.driver.Tap(toggles[2]->GetNode()));
  // The toggle that was on reports off before the new one reports on, so a listener on the new
  // toggle runs after the old one's.
  EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "2+"}));
  EXPECT_TRUE(s.driver.Tap(toggles[2]->GetNode()));  // no switching off
  EXPECT_TRUE(toggles[2]->IsOn());
  // With switching off allowed, a tap on the toggle that is on leaves the group with none on.
  group.SetAllowSwitchOff(true);
  EXPECT_TRUE(s.driver.Tap(toggles[2]->GetNode()));
  EXPECT_FALSE(group.AnyTogglesOn());
  toggles[1]->SetIsOn(true);
  group.SetAllTogglesOff(false);
  EXPECT_TRUE(group.ActiveToggles().empty());

  // Template copies join the group; destroying the group first leaves toggles alone, and
  // destroying a toggle leaves the group consistent.
  Node& copy = Node::Instantiate(toggles[0]->GetNode(), s.canvas);
  EXPECT_EQ(copy.Get<Toggle>()->Group(), &group);
  // Three toggles plus the copy make four. The copy keeps the group of its source although the
  // group lies outside the copied subtree.
  EXPECT_EQ(group.Toggles().size(), 4u);
  toggles[1]->GetNode().Destroy();
  // Destruction takes effect in the update, which is when the toggle leaves the group's list. The
  // same goes for the group's own node below, after which the copy's group reads as null rather
  // than dangling.
  s.stage.Update(0.016f);
  EXPECT_EQ(group.Toggles().size(), 3u);
  holder.Destroy();
  s.stage.Update(0.016f);
  EXPECT_EQ(copy.Get<Toggle>()->Group(), nullptr);
  EXPECT_TRUE(s.driver.Tap(copy));
}

// References to parts of one input field, owned by the stage of the Screen it was made in. They
// are valid only while that Screen lives and the nodes are not destroyed.
struct Field {
  InputField& field;
  Label& label;
  Node& placeholder;
};

// Builds a field with its text label and placeholder as children. The placeholder is a bare node,
// since the tests only look at whether it is active.
Field MakeField(Screen& s) {
  Node& node = s.Box({400, 80});
  auto& field = node.Add<InputField>();
  Node& text = node.CreateChild("Text");
  text.Rect().Stretch();
  auto& label = text.Add<Label>();
  // The label covers the whole field, so it must let presses through to the field beneath it.
  label.SetRaycastTarget(false);
  Node& placeholder = node.CreateChild("Placeholder");
  field.SetTextLabel(text.Ref());
  field.SetPlaceholder(placeholder.Ref());
  return {field, label, placeholder};
}

// Type focuses the field and sends the text character by character, so the listener sees each
// intermediate value. Ending the edit reports once, with the final text.
TEST(InputFields, TypingFiltersLimitsAndReportsEachKeystroke) {
  Screen s;
  Field f = MakeField(s);
  std::vector<std::string> changes, ends;
  f.field.OnValueChanged().Add([&](const std::string& t) { changes.push_back(t); });
  f.field.OnEndEdit().Add([&](const std::string& t) { ends.push_back(t); });
  EXPECT_TRUE(f.placeholder.ActiveSelf());
  ASSERT_TRUE(s.driver.Type(f.field, "ab"));
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab"}));
  EXPECT_FALSE(f.placeholder.ActiveSelf());
  s.stage.Input().Backspace();
  EXPECT_EQ(f.field.Text(), "a");
  s.driver.EndEdit(f.field);
  EXPECT_EQ(ends, (std::vector<std::string>{"a"}));
  EXPECT_FALSE(f.field.IsFocused());

  // Digits only, at most 4, the room code field.
  f.field.SetContentType(InputField::ContentType::IntegerNumber);
  f.field.SetCharacterLimit(4);
  // Empties the field without a notification, so the limit of 4 counts from nothing and the
  // recorded changes stay clean for the next check.
  f.field.SetTextWithoutNotify("");
  changes.clear();
  // The x and the line break are refused by the content type, and 5 and 6 by the limit. Refused
  // characters send no change, so there are four reports for eight characters typed.
  ASSERT_TRUE(s.driver.Type(f.field, "1x2\n3456"));
  EXPECT_EQ(f.field.Text(), "1234");
  EXPECT_EQ(changes, (std::vector<std::string>{"1", "12", "123", "1234"}));

  f.field.SetContentType(InputField::ContentType::Password);
  // Changing the content type redraws the text already there: the four digits become four stars
  // with nothing typed.
  EXPECT_EQ(f.label.Text(), "****");
  EXPECT_FALSE(f.label.RichText());
}

// The reordering for display is left to the label's layout through its VisualOrder flag. Both
// stored strings stay exactly as typed, so the field's text can be read or sent on at any time.
TEST(InputFields, TextStaysInLogicalOrderAndIsNeverMarkup) {
  Screen s;
  Field f = MakeField(s);
  const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";  // shalom, logical order
  ASSERT_TRUE(s.driver.Type(f.field, hebrew + " <b>7"));
  EXPECT_EQ(f.field.Text(), hebrew + " <b>7");
  EXPECT_EQ(f.label.Text(), hebrew + " <b>7");  // the label holds it as given, plain
  EXPECT_FALSE(f.label.RichText());
  EXPECT_TRUE(f.label.VisualOrder());
  s.driver.EndEdit(f.field);
  EXPECT_EQ(f.field.Text(), hebrew + " <b>7");  // ending the edit does not write display order back
}

TEST(InputFields, FocusMovesAndPressesElsewhereEndTheEdit) {
  Screen s;
  Field a = MakeField(s);
  Field b = MakeField(s);
  Node& elsewhere = s.Box();
  std::vector<std::string> ends;
  a.field.OnEndEdit().Add([&](const std::string&) { ends.push_back("a"); });
  b.field.OnEndEdit().Add([&](const std::string&) { ends.push_back("b"); });
  ASSERT_TRUE(s.driver.Type(a.field, "x"));
  // One tap does two things: it ends the edit in the first field and focuses the second. The
  // second field reports its own end later although nothing was typed in it.
  ASSERT_TRUE(s.driver.Tap(b.field.GetNode()));
  EXPECT_TRUE(b.field.IsFocused());
  EXPECT_FALSE(a.field.IsFocused());
  EXPECT_TRUE(s.driver.Tap(elsewhere));
  EXPECT_FALSE(b.field.IsFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"a", "b"}));
  s.stage.Input().TypeText("lost");  // no field focused: ignored
  EXPECT_EQ(b.field.Text(), "");

  a.field.SetReadOnly(true);
  // A read-only field still takes focus, so typing succeeds as an action while the text stays x.
  // That focus is what the deactivation below has to end.
  ASSERT_TRUE(s.driver.Type(a.field, "yz"));
  EXPECT_EQ(a.field.Text(), "x");
  a.field.GetNode().SetActive(false);  // hiding a focused field ends its edit
  EXPECT_FALSE(a.field.IsFocused());
}

// The references to label and placeholder are set on the prototype, and each copy must have them
// pointed at its own children. Otherwise typing in one copy would change the prototype or the
// other copy.
TEST(InputFields, TemplateCopiesDriveTheirOwnLabels) {
  Screen s;
  auto prototype = Node::Create("Entry");
  prototype->Rect().SetSizeDelta({400, 80});
  prototype->Add<Image>();
  auto& field = prototype->Add<InputField>();
  Node& text = prototype->CreateChild("Text");
  text.Add<Label>().SetRaycastTarget(false);
  Node& hint = prototype->CreateChild("Hint");
  field.SetTextLabel(text.Ref());
  field.SetPlaceholder(hint.Ref());
  Node& a = Node::Instantiate(*prototype, s.canvas);
  Node& b = Node::Instantiate(*prototype, s.canvas);
  // Both copies start at the same place, so one is moved away to keep presses on them apart.
  b.Rect().SetAnchoredPosition({0, -300});
  ASSERT_TRUE(s.driver.Type(*b.Get<InputField>(), "bee"));
  EXPECT_EQ(b.FindOrNull("Text")->Get<Label>()->Text(), "bee");
  EXPECT_FALSE(b.FindOrNull("Hint")->ActiveSelf());
  EXPECT_EQ(a.FindOrNull("Text")->Get<Label>()->Text(), "");
  EXPECT_TRUE(a.FindOrNull("Hint")->ActiveSelf());
  EXPECT_EQ(text.Get<Label>()->Text(), "");  // the prototype is untouched
  EXPECT_TRUE(s.driver.Tap("Canvas/Entry"));  // the first match by path: copy a
  EXPECT_TRUE(a.Get<InputField>()->IsFocused());
}

// Opening the dropdown fills the list with one copy of the item per option. Choosing a copy sets
// the value, updates the caption, notifies once and closes the list.
TEST(Dropdowns, OpenChooseAndClose) {
  Screen s;
  Node& node = s.Box({300, 80});
  auto& dropdown = node.Add<Dropdown>();
  Node& caption = node.CreateChild("Caption");
  caption.Add<Label>().SetRaycastTarget(false);
  Node& list = s.canvas.CreateChild("List");
  list.Rect().SetSizeDelta({300, 400});
  list.Rect().SetAnchoredPosition({0, -400});
  auto& column = list.Add<VerticalLayoutGroup>();
  column.SetChildControl(true, false);
  auto prototype = Node::Create("Item");
  prototype->Rect().SetSizeDelta({300, 60});
  prototype->Add<Image>();
  prototype->Add<Toggle>();
  prototype->CreateChild("Text").Add<Label>().SetRaycastTarget(false);
  Node& holder = s.canvas.CreateChild("Templates");
  // Keeps the item template out of sight and out of reach of presses, while it stays alive for the
  // dropdown to copy.
  holder.SetActive(false);
  // The holder takes ownership and the moved pointer must not be used afterwards, so the item is
  // reached through the returned reference.
  Node& item = holder.AddChild(std::move(prototype));
  dropdown.SetOptions({"2 players", "3 players", "4 players"});
  dropdown.SetCaption(caption.Ref());
  dropdown.SetList(list.Ref(), item.Ref());
  std::vector<int> values;
  dropdown.OnValueChanged().Add([&](int v) { values.push_back(v); });
  EXPECT_EQ(caption.Get<Label>()->Text(), "2 players");

  ASSERT_TRUE(s.driver.Tap(node));
  ASSERT_TRUE(dropdown.IsExpanded());
  ASSERT_EQ(dropdown.Items().size(), 3u);
  EXPECT_EQ(dropdown.Items()[2]->FindOrNull("Text")->Get<Label>()->Text(), "4 players");
  ASSERT_TRUE(s.driver.Tap(*dropdown.Items()[2]));
  EXPECT_FALSE(dropdown.IsExpanded());
  EXPECT_EQ(dropdown.Value(), 2);
  EXPECT_EQ(values, (std::vector<int>{2}));
  EXPECT_EQ(caption.Get<Label>()->Text(), "4 players");
  s.stage.Update(0.016f);
  // Closing only marks the copies for destruction; they have left the list once an update has run.
  EXPECT_EQ(list.ChildCount(), 0u);

  LogCapture log;
  // There are three options, so the valid values are 0 to 2. Anything else is logged and the
  // current value is kept.
  dropdown.SetValue(9);
  EXPECT_EQ(dropdown.Value(), 2);
  EXPECT_TRUE(log.Contains("no option 9"));
}

TEST(Images, RadialFillFanCoversTheSweep) {
  auto node = Node::Create("Ring");
  Image& ring = node->Add<Image>();
  EXPECT_EQ(ring.RadialFillFan().size(), 4u);  // simple: the whole rect
  ring.SetType(Image::Type::Filled);
  ring.SetFillAmount(0.25f);  // from the top, clockwise: a quarter to the right edge
  // Points are fractions of the rect with y upwards: the centre first, then along the border from
  // the top middle, through the corner, to the middle of the right edge.
  const std::vector<Vec2> quarter{{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}};
  auto got = ring.RadialFillFan();
  ASSERT_EQ(got.size(), quarter.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, quarter[i].x, 1e-5) << i;
    EXPECT_NEAR(got[i].y, quarter[i].y, 1e-5) << i;
  }
  ring.SetFillClockwise(false);
  ring.SetFillAmount(0.5f);
  auto fan = ring.RadialFillFan();
  // Half a turn the other way passes two corners: the centre, the top middle, top left, bottom
  // left and the bottom middle make five points.
  ASSERT_EQ(fan.size(), 5u);
  EXPECT_NEAR(fan.back().x, 0.5f, 1e-5);
  EXPECT_NEAR(fan.back().y, 0, 1e-5);
  ring.SetFillAmount(0);
  EXPECT_TRUE(ring.RadialFillFan().empty());
  ring.SetFillAmount(std::nanf(""));  // outside values never make a bad polygon
  EXPECT_EQ(ring.FillAmount(), 1);
}

// Half a second at 100 per second plus a burst of 30 would emit 80 particles, more than the cap of
// 50, so the limit is really reached for. The positions can be compared exactly because both runs
// take the same seed and the same steps.
TEST(Particles, SeededRunsRepeatAndRespectTheCap) {
  auto run = [] {
    auto node = Node::Create("Burst");
    auto& p = node->Add<ParticleEmitter>();
    p.GetSettings().Burst = 30;
    p.GetSettings().RatePerSecond = 100;
    p.GetSettings().MaxParticles = 50;
    p.GetSettings().Gravity = {0, -100};
    p.GetSettings().Seed = 7;
    p.Play();
    for (int i = 0; i < 30; ++i) p.Update(1 / 60.0f);
    // The lambda returns by value, so the particles are copied out before the node that owns the
    // emitter is destroyed.
    return p.Particles();
  };
  auto a = run(), b = run();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_LE(a.size(), 50u);
  EXPECT_GT(a.size(), 0u);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].Position, b[i].Position);

  auto node = Node::Create("Stopped");
  auto& p = node->Add<ParticleEmitter>();
  p.GetSettings().Burst = 5;
  p.GetSettings().LifetimeMin = p.GetSettings().LifetimeMax = 0.5f;
  p.Play();
  // Stop ends the emission but not the particles already out, so the emitter counts as alive until
  // they expire.
  p.Stop();
  EXPECT_TRUE(p.IsAlive());
  // Forty steps are about 0.67 s, past the fixed lifetime of 0.5 s.
  for (int i = 0; i < 40; ++i) p.Update(1 / 60.0f);
  EXPECT_FALSE(p.IsAlive());
}

TEST(TreeDumps, ShowNamesRectsTextsAndStates) {
  Screen s;
  Node& row = s.Box({200, 80});
  row.SetName("Row");
  row.CreateChild("Name").Add<Label>().SetPlainText("<b>Dana</b>");
  row.Add<Toggle>().SetIsOn(true);
  std::string dump = DumpTree(row);
  // The canvas is 1080 by 1920 and the dump measures from its top left corner. The box is centred
  // at x 540 and 700 above the middle, so its left is 540 - 100 = 440 and its top 960 - 700 - 40 =
  // 220.
  EXPECT_NE(dump.find("Row rect=(440,220 200x80) on"), std::string::npos) << dump;
  // The child has the default size of 100 by 100 and shares the row's centre at (540, 260), which
  // puts its corner at (490, 210). The two leading spaces are its depth in the tree.
  EXPECT_NE(dump.find("  Name rect=(490,210 100x100) text=\"<b>Dana</b>\""), std::string::npos) << dump;
}

}  // namespace
}  // namespace platform::toolkit
