// The set-up screens through taps and typing: the custom game's arrows and request, a private game
// set up with friends chosen in the picker and started, the invitational room created and a room
// code typed and joined, the base screens' stepping rules and the pending-invitations button.
#include <gtest/gtest.h>

#include "SetupWorld.h"
#include "core/MavoGameSettings.h"
#include "game/MavoPreGameData.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Toggle.h"
#include "ui/friends/FriendsEntryView.h"
#include "ui/friends/MavoPrivateGameInviteFriendsView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/BasePopupView.h"
#include "ui/popups/BaseSimplePopup.h"
#include "ui/setup/BaseCustomGameViewMultiplayer.h"
#include "ui/setup/BaseCustomGameViewPrivate.h"
#include "ui/setup/MavoCustomGameViewInvitational.h"
#include "ui/setup/MavoCustomGameViewMultiplayer.h"
#include "ui/setup/MavoCustomGameViewPrivate.h"
#include "ui/widgets/ButtonUtil.h"
#include "ui/widgets/SlidingButtonView.h"

namespace {

namespace tk = platform::toolkit;
using setup_testing::SetupWorld;
using Screen = BaseMenuView::MenuScreenName;
using Players = BaseGameData::GamePlayersType;

// Compared with ==, so a request must list the two competitions in this order as well as by these
// names.
const std::vector<std::string> kBothCompetitions{"MavoHighScore", "PvPCompetition"};

// The stored settings are written first and Init runs after them, so the opening texts and arrow
// states belong to 2 players and turn time index 0, the low end of both ranges.
TEST(CustomGameScreen, ArrowsStepThePlayersAndTheTurnTimeWithoutWrapping) {
  SetupWorld world;
  world.Settings->SetMultiPlayersNum(2);
  world.Settings->SetSingleTurnTimeIndex(0);
  world.Setup.Custom->Init();
  world.Show(Screen::CustomGame);
  auto& players = world.Setup.Custom->NumberOfPlayersOption;
  auto& turn = world.Setup.Custom->TurnTimeOption;
  EXPECT_EQ(players.OptionText->Text(), "2");
  EXPECT_FALSE(players.LeftArrow->isInteractable());
  EXPECT_TRUE(players.RightArrow->isInteractable());
  EXPECT_FALSE(turn.OptionText->GetNode().ActiveSelf()) << "index 0: no limit, the infinity sign instead";
  EXPECT_TRUE(turn.InfinitySign->ActiveSelf());
  EXPECT_FALSE(turn.LeftArrow->isInteractable());

  // Starting from 2 players, the third press asks for a fifth player and leaves the count at 4;
  // the two left presses then lead back to 2. The loop does not assert what Tap returns, because
  // that third press goes to an arrow with nothing left to step to.
  const struct {
    const char* arrow;
    int players;
  } presses[] = {{"Right", 3}, {"Right", 4}, {"Right", 4}, {"Left", 3}, {"Left", 2}};
  for (const auto& press : presses) {
    world.Tap(std::string("Menu/Screens/CustomGame/Players/") + press.arrow);
    EXPECT_EQ(world.Settings->MultiPlayersNum(), press.players) << press.arrow;
    // One arrow moves both stored counts, so the multiplayer and single-player settings must stay
    // equal after every press.
    EXPECT_EQ(world.Settings->SinglePlayersNum(), press.players);
    EXPECT_EQ(players.OptionText->Text(), std::to_string(press.players));
  }
  EXPECT_FALSE(players.LeftArrow->isInteractable());

  // Four allowed turn times: the index runs 0..3; the text is the table's time at that index.
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(world.Tap("Menu/Screens/CustomGame/TurnTime/Right"));
  EXPECT_EQ(world.Settings->SingleTurnTimeIndex(), 3);
  EXPECT_EQ(turn.OptionText->Text(), "30");
  EXPECT_FALSE(turn.RightArrow->isInteractable()) << "the last allowed entry";
  EXPECT_FALSE(turn.InfinitySign->ActiveSelf());
}

// Only the multiplayer count is stored here, yet the request that Start raises is a single-player
// one and must still carry those 3 players.
TEST(CustomGameScreen, StartAsksForASinglePlayerGameWithTheChosenPlayers) {
  SetupWorld world;
  world.Settings->SetMultiPlayersNum(3);
  world.Setup.Custom->Init();
  world.Show(Screen::CustomGame);
  ASSERT_TRUE(world.Tap("Menu/Screens/CustomGame/Start"));
  ASSERT_EQ(world.Started.size(), 1u);
  // The request stays alive through the shared pointer in Started, so a reference to it is enough
  // for the checks.
  const BasePreGameData& request = *world.Started[0];
  EXPECT_EQ(request.PlayersType, Players::Single);
  EXPECT_EQ(request.TargetPlayersNum, 3);
  EXPECT_EQ(request.PreGameDataType, BasePreGameData::PreGameDataTypes::CustomGame);
  EXPECT_EQ(request.Difficulty, 1);
  EXPECT_TRUE(request.Invitees.empty());
}

// Follows one private game from the loading picker through the filled list, two ticked rows and
// Play to the request, and then leaves the screen. The row order checked on the way decides which
// friends the later taps choose.
TEST(PrivateGameScreen, FriendsChosenInThePickerStartThePrivateGame) {
  SetupWorld world;
  world.Settings->SetPrivateTurnTimeIndex(4);  // not what the game's private request takes
  world.Show(Screen::PrivateGame);
  auto& picker = *world.Setup.Picker;
  EXPECT_TRUE(picker.LoadingFriendsContainer->ActiveSelf());
  // Set before Fill so that it is in place when the rows are built; it reports one competition,
  // against u-ben, standing at 7 to 5.
  picker.HeldPvPCompetitionDatas = [] { return std::vector<PvPCompetitionData>{{.OpponentID = "u-ben", .MyScore = 7, .OpponentScore = 5}}; };
  picker.Fill({SetupWorld::Friend("Ben", "u-ben", FriendsOnlineStatus::InLobby),
               SetupWorld::Friend("Carl", "u-carl"), SetupWorld::Friend("Eve", "u-eve", FriendsOnlineStatus::InRoom)},
              false);
  // Fill alone does not swap the loading sign for the list; the swap needs a frame to pass, so
  // checking straight after Fill would be too early.
  world.Frame();
  world.Frame();
  EXPECT_TRUE(picker.FriendsToInviteContainer->ActiveSelf()) << "one frame after the fill the list shows";
  EXPECT_FALSE(picker.LoadingFriendsContainer->ActiveSelf());

  // Rows in online order: in the lobby, in a room, offline.
  std::vector<std::string> order;
  for (const FriendsEntryView* row : picker.FullEntries()) order.push_back(row->UserID);
  // The friends went in as Ben, Carl, Eve; Carl is offline and drops behind Eve, which shows that
  // the picker sorts by status and does not keep the order of the fill.
  EXPECT_EQ(order, (std::vector<std::string>{"u-ben", "u-eve", "u-carl"}));

  // By the order just checked, rows 0 and 2 are u-ben and u-carl. Eve in row 1 stays unticked and
  // must be missing from the invitees below.
  ASSERT_TRUE(world.Driver.Tap(picker.FullEntries()[0]->ToggleComponent->GetNode()));
  ASSERT_TRUE(world.Driver.Tap(picker.FullEntries()[2]->ToggleComponent->GetNode()));
  world.Frame();
  EXPECT_EQ(picker.SelectedCounterText->Text(), "2/3 selected");
  ASSERT_TRUE(world.Tap("Menu/Screens/PrivateGame/FriendsPicker/Play"));

  ASSERT_EQ(world.Started.size(), 1u);
  // A cast to a reference throws std::bad_cast if the screen built only the base request, so the
  // test fails here and not on a missing field.
  const auto& request = dynamic_cast<const MavoPreGameData&>(*world.Started[0]);
  EXPECT_EQ(request.PlayersType, Players::Private);
  EXPECT_EQ(request.Invitees, (std::vector<std::string>{"u-ben", "u-carl"}));
  // The table size is fixed and does not follow the invitees: two friends are chosen, which with
  // the player makes three, but the request still asks for 4.
  EXPECT_EQ(request.TargetPlayersNum, 4);
  EXPECT_EQ(request.ScoreLimitIndex, 1);
  EXPECT_EQ(request.TurnTimeIndex, 1) << "whatever turn time the base screen holds";
  EXPECT_EQ(request.CompetitionListing, kBothCompetitions);
  ASSERT_EQ(world.SetupAnalytics.PrivateGameEvents.size(), 1u);
  // The second half of the recorded pair is the number of invitees, here the two ticked rows.
  EXPECT_EQ(world.SetupAnalytics.PrivateGameEvents[0].second, 2);

  // The counter only grows, so the check compares against its value just before leaving; stops
  // made earlier in the test do not disturb it.
  const int stops = world.Social.OnlineStateStops;
  world.Show(Screen::MainMenu);
  EXPECT_EQ(world.Social.OnlineStateStops, stops + 1) << "leaving the screen stops following the friends";
}

// The invitation count drives the button: 1 brings it to its home position and 0 sends it back
// outside. The event is raised by hand on the recording social service, so no real invitation is
// needed.
TEST(PrivateGameScreen, PendingInvitationsSlideTheButtonInAndOut) {
  SetupWorld world;
  world.Show(Screen::PrivateGame);
  SlidingButtonView& button = *world.Setup.InvitationsButton;
  tk::Node& node = *button.SlidingButtonCanvasGroup.Get();
  EXPECT_EQ(node.Rect().AnchoredPosition(), button.OutsidePosition());
  world.Social.EPrivateGameInviteNotificationCountUpdated.Raise(1);
  // The slide takes time, so a second is run before looking. Positions are compared exactly, which
  // means that the movement has to end on its target and not merely near it.
  world.RunFor(1);
  EXPECT_EQ(node.Rect().AnchoredPosition(), button.HomePosition());
  ASSERT_TRUE(world.Tap("Menu/Screens/PrivateGame/Invitations/Open"));
  EXPECT_EQ(world.Social.InvitationsShown, 1);
  world.Social.EPrivateGameInviteNotificationCountUpdated.Raise(0);
  world.RunFor(1);
  EXPECT_EQ(node.Rect().AnchoredPosition(), button.OutsidePosition());
}

// Types a code in stages to hit both sides of the six-digit limit, joins with it and opens the
// popup a second time to see that nothing of the old code is left.
TEST(InvitationalGame, ARoomCodeIsTypedAndJoined) {
  SetupWorld world;
  world.Show(Screen::PrivateGame);
  auto& view = *world.Setup.Invitational;
  ASSERT_TRUE(world.Tap("Menu/Screens/PrivateGame/JoinRoom"));
  ASSERT_TRUE(world.Setup.RoomCodePopup->IsOpen);
  tk::InputField& field = *view.InvitationalRoomNameInputField;
  EXPECT_TRUE(field.IsFocused());

  // Seven characters are typed; the letter and the dash are dropped, which leaves 40217, one digit
  // short of a full code.
  world.Driver.Type(field, "40a21-7");  // only digits go in
  EXPECT_EQ(field.Text(), "40217");
  EXPECT_FALSE(view.JoinGameButtonUtil->isInteractable()) << "five digits";
  std::vector<std::string> boxes;
  for (auto* box : view.CodeTextSegments) boxes.push_back(box->Text());
  // Each box holds one digit in typing order, and a box without a digit yet holds an empty text.
  EXPECT_EQ(boxes, (std::vector<std::string>{"4", "0", "2", "1", "7", ""}));
  world.Driver.Type(field, "39");  // the sixth digit goes in, the seventh does not
  EXPECT_EQ(field.Text(), "402173");
  EXPECT_TRUE(view.JoinGameButtonUtil->isInteractable());
  // Taking the last digit away leaves 40217 again, and the button must turn off at once; typing 3
  // restores the full code for the join below.
  field.Backspace();
  EXPECT_FALSE(view.JoinGameButtonUtil->isInteractable());
  world.Driver.Type(field, "3");
  world.Frame();

  ASSERT_TRUE(world.Tap("RoomCodePopup/Panel/Join"));
  // Comparing the whole list also proves that the single tap raised the join event exactly once.
  EXPECT_EQ(world.Joined, std::vector<std::string>{"402173"});
  EXPECT_EQ(world.SetupAnalytics.Joins, 1);
  EXPECT_FALSE(world.Setup.RoomCodePopup->IsOpen);

  // Opening again starts from an empty code.
  world.RunFor(0.5);
  ASSERT_TRUE(world.Tap("Menu/Screens/PrivateGame/JoinRoom"));
  EXPECT_EQ(field.Text(), "");
  EXPECT_EQ(view.CodeTextSegments[0]->Text(), "");
}

// Calls the click handler directly, because typing could not get these codes there: the field
// drops letters and extra digits, and the button stays off for a short code. The handler must
// therefore check the code itself.
TEST(InvitationalGame, ACodeThatIsNotSixDigitsIsRefusedWithThePopup) {
  SetupWorld world;
  world.Show(Screen::PrivateGame);
  auto& view = *world.Setup.Invitational;
  // One digit too few, one too many, the right length with a letter in it, and nothing at all.
  for (const char* code : {"40217", "4021734", "40217a", ""}) {
    view.OpenInvitationalGameCodeInputPopup();
    view.JoinInvitationalGameClicked(code);
    EXPECT_FALSE(world.Setup.RoomCodePopup->IsOpen) << code;
    // The list holds every open popup, so this also shows that the code popup has made way for the
    // message and does not lie beneath it.
    EXPECT_EQ(world.OpenTitles(), std::vector<std::string>{"roomcode"}) << code;
    EXPECT_EQ(world.Popups.BasicPopup->popupName, "YouEnteredAWrongRoomCode");
    // Closed before the next code, or the next pass could find this popup still in the list of
    // open titles.
    world.Popups.Manager->ClosePopup(*world.Popups.BasicPopup);
  }
  EXPECT_TRUE(world.Joined.empty());
  EXPECT_EQ(world.SetupAnalytics.Joins, 0);
}

TEST(InvitationalGame, CreatingARoomNeedsALoginAndTakesTheFixedSettings) {
  SetupWorld world;
  world.Show(Screen::PrivateGame);
  auto& view = *world.Setup.Invitational;
  EXPECT_FALSE(view.CreateGameButtonUtil->isInteractable());
  // The result is left unasserted because the button is off without a login; what counts is that
  // no game is started.
  world.Tap("Menu/Screens/PrivateGame/CreateRoom");
  EXPECT_TRUE(world.Started.empty());
  view.UpdateLoggedInStatus(true);
  ASSERT_TRUE(world.Tap("Menu/Screens/PrivateGame/CreateRoom"));
  ASSERT_EQ(world.Started.size(), 1u);
  const auto& request = dynamic_cast<const MavoPreGameData&>(*world.Started[0]);
  EXPECT_EQ(request.PlayersType, Players::Invitational);
  EXPECT_TRUE(request.Invitees.empty());
  EXPECT_EQ(request.TargetPlayersNum, 4);
  EXPECT_EQ(request.ScoreLimitIndex, 1);
  EXPECT_EQ(request.TurnTimeIndex, 1);
  EXPECT_EQ(request.CompetitionListing, kBothCompetitions);
  // The button follows the login both ways, so logging out has to turn it off again.
  view.UpdateLoggedInStatus(false);
  EXPECT_FALSE(view.CreateGameButtonUtil->isInteractable());
}

// The framework's screens, as a game without its own subclasses would use them.
struct BaseScreens : ::testing::Test {
  // Declared ahead of the pointers because the constructor builds everything inside this world;
  // the views and labels belong to its scene and canvas, and the fixture only points at them.
  SetupWorld world;
  BaseCustomGameViewMultiplayer* custom = nullptr;
  BaseCustomGameViewPrivate* priv = nullptr;
  tk::Label* turnLabel = nullptr;
  tk::Label* valueLabel = nullptr;
  tk::Label* prize = nullptr;
  tk::Label* fee = nullptr;

  // The order matters: the components are created inside Build, then the labels and the social
  // service are assigned, and Init runs last so that both views start with their references in
  // place.
  BaseScreens() {
    world.Scene().Build([this] {
      auto& object = world.Scene().CreateObject("Setup");
      custom = &object.AddComponent<BaseCustomGameViewMultiplayer>();
      priv = &object.AddComponent<BaseCustomGameViewPrivate>();
      auto label = [this](const char* name) { return &world.Canvas->CreateChild(name).Add<tk::Label>(); };
      turnLabel = label("Turn");
      valueLabel = label("Value");
      prize = label("Prize");
      fee = label("Fee");
    });
    custom->TimeLimitButtonTranslatableText = turnLabel;
    custom->EntryFeeButtonTranslatableText = valueLabel;
    custom->TablePrizeText = prize;
    custom->TableEntryFeeText = fee;
    custom->Init();
    priv->SocialMasterRef = &world.Social;
    priv->Init();
  }
};

TEST_F(BaseScreens, PlayersCycleAndTheTableShowsPrizeAndFee) {
  world.Settings->SetMultiPlayersNum(2);
  // Here the count wraps, 2, 3, 4 and back to 2, unlike the arrows of the game's own custom
  // screen, which stop at the ends.
  for (int expected : {3, 4, 2}) {
    custom->PlayersClicked();
    EXPECT_EQ(world.Settings->MultiPlayersNum(), expected);
  }
  world.Settings->GameValuesLowToHigh = {100, 500, 1000};
  world.Settings->SetMultiGameValueIndex(0);
  world.Settings->SetMultiPlayersNum(3);
  // The click moves the value index from 0 to 1, so the fee is 500 and the prize is the fee times
  // the 3 players, 1500, written with a thousands separator.
  custom->GameBetAmountClicked();
  EXPECT_EQ(prize->Text(), "1,500");
  EXPECT_EQ(fee->Text(), "500");
  EXPECT_EQ(valueLabel->Text(), "500");
  // Two more clicks go to index 2, the last of the three values, and then wrap to 0.
  custom->GameBetAmountClicked();
  custom->GameBetAmountClicked();
  EXPECT_EQ(world.Settings->MultiGameValueIndex(), 0) << "back to the lowest value";
}

TEST_F(BaseScreens, TurnTimeStepsThroughTheAllowedIndexes) {
  world.Settings->AllowedCustomGameTimeIndexes = {1, 3, 4};
  const struct {
    // From 3 the next allowed index is 4, and from 4 it wraps to 1. Index 2 is not allowed and
    // goes to the first entry, 1, not to the 3 just above it.
    int stored, next;
  } steps[] = {{3, 4}, {4, 1}, {2, 1}, {1, 3}};
  for (const auto& step : steps) {
    world.Settings->SetMultiTurnTimeIndex(step.stored);
    custom->TurnTimeClicked();
    EXPECT_EQ(world.Settings->MultiTurnTimeIndex(), step.next) << "from " << step.stored;
    EXPECT_EQ(turnLabel->Text(), std::to_string(world.Settings->GameTimesLowToHigh[step.next]));
  }
  // The last step above left index 3 stored, and with an empty list there is nothing to step to,
  // so 3 must remain.
  world.Settings->AllowedCustomGameTimeIndexes.clear();
  custom->TurnTimeClicked();  // a broken configuration changes nothing
  EXPECT_EQ(world.Settings->MultiTurnTimeIndex(), 3);
}

// The stored indexes 3 and 5 go into the requests until the economy type is set to None; from then
// on the private view sends 0 and the multiplayer view draws an index at random.
TEST_F(BaseScreens, OutsideTheCoinEconomyRequestsCarryNoChosenValue) {
  world.Settings->SetPrivateGameValueIndex(3);
  world.Settings->SetMultiGameValueIndex(5);
  EXPECT_EQ(priv->CreatePreGameData({"u-1"})->GameValueIndex, 3);
  EXPECT_EQ(custom->CreatePreGameData({})->GameValueIndex, 5);
  world.Settings->TypeOfEconomy = BaseGameSettings::EconomyType::None;
  EXPECT_EQ(priv->CreatePreGameData({"u-1"})->GameValueIndex, 0);
  // The draw is random, so it is repeated 50 times to give a wrong bound a chance to show. For n
  // values the index must lie between 0 and n - 2.
  for (int i = 0; i < 50; ++i) {
    const int drawn = custom->CreatePreGameData({})->GameValueIndex;
    EXPECT_GE(drawn, 0);
    EXPECT_LT(drawn, static_cast<int>(world.Settings->GameValuesLowToHigh.size()) - 1) << "never the last value";
  }
  // With a single value the upper bound, size minus one, is 0 and the range is empty, so the view
  // has to answer 0 without drawing.
  world.Settings->GameValuesLowToHigh = {100};
  EXPECT_EQ(custom->CreatePreGameData({})->GameValueIndex, 0) << "one value: no range to draw from";
}

TEST_F(BaseScreens, ChangingTheLanguageRefreshesTheLabels) {
  world.Settings->SetMultiTurnTimeIndex(2);
  custom->UpdateCoinTextsAndSprites();
  // The label is spoilt on purpose, so that only a refresh set off by the language change can
  // bring back 20, the time at index 2. The digits read the same in Hebrew, which keeps the check
  // independent of any translation.
  turnLabel->SetPlainText("stale");
  world.UseLanguage(TranslateUtil::LanguageName::Hebrew);
  EXPECT_EQ(turnLabel->Text(), "20");
}

}  // namespace
