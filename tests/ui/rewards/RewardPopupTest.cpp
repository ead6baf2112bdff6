// The level-up and sign-up popups over the real popup manager and sound service: the level number before
// and after the burst, collect and double, the greeting sound once per run, the name's length rule and
// its cleaning.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/engine/GameObject.h"
#include "platform/render/AudioPort.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Label.h"
#include "ui/SceneNode.h"
#include "ui/popups/BackgroundBlockerView.h"
#include "ui/popups/BasePopupManager.h"
#include "ui/popups/PopupPrefabs.h"
#include "ui/popups/rewards/MavoLevelUpPopup.h"
#include "ui/popups/rewards/RewardPopupPrefabs.h"
#include "ui/popups/rewards/SignUpBonusPopupView.h"
#include "ui/sound/MavoSoundMaster.h"
#include "ui/sound/StandardSoundTables.h"
#include "ui/widgets/ButtonUtil.h"

namespace {

// Fixture that wires the sound service, the popup manager and the reward popups into one scene
// with recorded audio. A test fills or shows a popup through Popups.Manager, lets frames run,
// presses buttons by name and then compares the clips that Played() hands back.
class RewardWorld : public ui_testing::UITestScene {
public:
  RewardWorld() {
    // The tables are filled inside the build step, so the sound master already knows its clips
    // when Init runs below. The recording port stands in for a real audio device.
    Scene().Build([this] {
      Sounds = &Scene().CreateObject("Sounds").AddComponent<MavoSoundMaster>();
      FillStandardSoundTables(*Sounds, Audio);
    });
    Sounds->Init();
    // The popup layer is built and initialised before the reward popups, so the backdrop and the
    // manager are ready by the time a reward popup is first shown.
    Popups = BuildPopupLayer(Scene(), Stage);
    Popups.Backdrop->Init();
    Popups.Manager->Init();
    Scene().Build([this] { Rewards = BuildRewardPopups(Scene(), Stage); });
    Rewards.LevelUp->Init();
    Frame();
  }
  // Drains the recording: it returns the clips played since the last call and clears them, so a
  // second call in a row gives an empty list.
  std::vector<std::string> Played() {
    std::vector<std::string> clips;
    for (const auto& play : Audio.Plays()) clips.push_back(play.Clip);
    Audio.Clear();
    return clips;
  }
  // Looks the button up with at(), so a misspelt name throws instead of adding an empty entry. The
  // frame afterwards lets the scene react before the caller checks anything.
  bool Tap(const std::string& button) {
    const bool tapped = Driver.Tap(*Rewards.Buttons.at(button));
    Frame();
    return tapped;
  }
  std::string Level() const { return Rewards.LevelUp->LevelUpText->Text(); }

  platform::render::RecordingAudio Audio{{"Sound.LevelUp", "Sound.InitialBonus"}};
  MavoSoundMaster* Sounds = nullptr;
  PopupLayer Popups;
  RewardPopups Rewards;
};

TEST(RewardPopupTest, LevelUpOpensOnThePreviousLevelAndOffersTheDoubledReward) {
  RewardWorld world;
  MavoLevelUpPopup& popup = *world.Rewards.LevelUp;
  int closed = 0;
  std::vector<std::int32_t> doubled;
  // The test plays the part of the popup's owner here: collecting raises this event, and the
  // handler does the closing that the IsOpen check further down expects.
  popup.ELevelUpPopupClosed.Subscribe([&] {
    ++closed;
    world.Popups.Manager->ClosePopup(popup);  // as the flow controller does once it credited the coins
  });
  popup.ELevelUpDoubleRewardPressed.Subscribe([&](std::int32_t location) { doubled.push_back(location); });

  // Level 5 goes through the double button first, while 1001 is collected directly. The second
  // value also crosses the thousands mark downwards, so both "1,000" and "1,001" need their
  // separator.
  for (int level : {5, 1001}) {
    SCOPED_TRACE(level);
    popup.Fill(level, std::to_string(world.Settings->LevelUpReward(level)));
    world.Popups.Manager->ShowPopup(popup);
    world.Frame();
    EXPECT_EQ(world.Played(), std::vector<std::string>{"Sound.LevelUp"});
    EXPECT_EQ(world.Level(), level == 5 ? "4" : "1,000") << "the popup opens on the previous level";
    EXPECT_FALSE(world.Rewards.LevelUpAnimation->ParticleContainer->ActiveSelf());
    // The extra tenth of a second carries the clock past the burst, so the check does not sit
    // exactly on its edge.
    world.RunFor(world.Rewards.LevelUpAnimation->BurstDelay + 0.1);
    EXPECT_EQ(world.Level(), level == 5 ? "5" : "1,001") << "the burst shows the new level";
    EXPECT_TRUE(world.Rewards.LevelUpAnimation->ParticleContainer->ActiveSelf());
    ASSERT_TRUE(world.Tap(level == 5 ? "DoubleRewardButton" : "CollectButton"));
    // Doubling reports the reward location and leaves the popup open. The collect press that
    // follows closes it, so each level adds one to closed and the total is 2.
    if (level == 5) {
      EXPECT_EQ(doubled, std::vector<std::int32_t>{BaseLevelUpPopup::LevelUpRewardLocation});
      EXPECT_TRUE(popup.IsOpen) << "the popup waits for the rewarded video";
      ASSERT_TRUE(world.Tap("CollectButton"));
    }
    EXPECT_FALSE(popup.IsOpen);
    world.RunFor(1);
  }
  EXPECT_EQ(closed, 2);
}

TEST(RewardPopupTest, SignUpNeedsAMinimumLengthAndKeepsOnlyBasicPlaneLetters) {
  RewardWorld world;
  SignUpBonusPopupView& popup = *world.Rewards.SignUp;
  world.Settings->MinPlayerNameLength = 3;
  std::vector<std::string> names;
  popup.SignUpBonusPopupClosed.Subscribe([&](const std::string& name) { names.push_back(name); });
  ButtonUtil& next = *popup.SignUpBonusContinueButton;

  // Enabled is what the continue button shows while the raw text is still in the field; kept is
  // the name left once editing ends and the text has been cleaned.
  struct Case {
    const char* typed;
    bool enabled;
    const char* kept;
  };
  const Case cases[] = {
      {"Da", false, "Da"},
      {"Dan", true, "Dan"},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", true, ""},                  // two emoji: four units, nothing left
      {"\xD7\x93\xD7\xA0\xD7\x94", true, "\xD7\x93\xD7\xA0\xD7\x94"},  // Hebrew, kept in reading order
      {"A\xF0\x9F\x98\x80", true, "A"},                                // 1 + 2 units count before the cleaning
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    world.Popups.Manager->ShowPopup(popup);
    world.Frame();
    EXPECT_FALSE(next.isInteractable()) << "continue waits for a name";
    // The same popup serves every case, so the field is emptied before typing; otherwise a name
    // from the case before could be counted too.
    world.Rewards.NameField->SetText("");
    ASSERT_TRUE(world.Driver.Type(*world.Rewards.NameField, c.typed));
    EXPECT_EQ(next.isInteractable(), c.enabled);
    // Ending the edit comes after the button check on purpose: two emoji count as four units
    // against the minimum of 3 and enable the button, yet the cleaned name is empty.
    world.Rewards.NameField->DeactivateInputField();
    EXPECT_EQ(popup.PlayerName(), c.kept);
    EXPECT_EQ(world.Rewards.NameField->Text(), c.kept) << "the field holds the name in reading order";
    // Calls the handler directly, so the disabled "Da" case also runs through it. The short name
    // is still reported, which is why "Da" heads the list below.
    popup.SignUpBonusPopupContinuePressed();
    world.Frame();
    EXPECT_FALSE(popup.IsOpen) << "continue always closes";
    world.RunFor(1);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Da", "Dan", "\xD7\x93\xD7\xA0\xD7\x94", "A"}))
      << "an emoji-only name renames nobody";
  // Nothing has drained the recording until now, so this one clip covers all five openings of the
  // popup.
  EXPECT_EQ(world.Played(), std::vector<std::string>{"Sound.InitialBonus"}) << "the greeting plays once per run";
}

}  // namespace
