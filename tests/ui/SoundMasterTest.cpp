// Named sounds, clicks and vibration through the sound service, and its delay rule.
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/phone/Vibration.h"
#include "platform/render/AudioPort.h"
#include "platform/render/MixerAudio.h"
#include "platform/render/SoundSynth.h"
#include "ui/sound/MavoSoundMaster.h"
#include "ui/sound/SoundNames.h"
#include "ui/sound/StandardSoundTables.h"

namespace {

using platform::render::AudioSource;
using platform::render::RecordingAudio;
using ui_testing::UITestScene;
using SoundName = SoundMaster::SoundName;
using MavoSoundName = MavoSoundMaster::MavoSoundName;
using Click = SoundMaster::ButtonClickType;

// Fixture with a sound master whose sound source and click source are the same recording port. All
// plays therefore land in one log in the order they happened, and only the Source of a record
// tells a click from a sound. The tables are small and filled by hand, so each delay rule can be
// tested with known clips and times.
class SoundMasterTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Clips 0..3 of the recording port.
    scene.Scene().Build([&] {
      sounds = &scene.Scene().CreateObject("Sounds").AddComponent<MavoSoundMaster>();
      sounds->AudioSourceRef = &audio;
      sounds->ClickAudioSourceRef = &audio;
      // The numbers are positions in the name list given to the audio member below: 0 is "deal", 3
      // is "left", 4 is "mavo.turn" and 5 to 7 are the clicks. Reordering that list changes what
      // these tables play.
      sounds->Sounds = {{SoundName::Deal, 0}, {SoundName::SwitchTurnPlayer, 1}, {SoundName::Win, 2},
                        {SoundName::PlayerLeft, 3}};
      sounds->MavoSounds = {{MavoSoundName::PlayerTurn, 4}};
      // Deal starts a delay of 2 seconds, and the two sounds on the next line wait for it.
      // PlayerLeft is in neither list, which the test of the unrelated sound relies on.
      sounds->SoundsEnforcingDelay = {{SoundName::Deal, 2.0f}};
      sounds->SoundsObeyingDelay = {SoundName::SwitchTurnPlayer, SoundName::Win};
      // Positive is listed twice on purpose: one click of that type has to play both clip 5 and
      // clip 7.
      sounds->ClickSounds = {{Click::Positive, 5}, {Click::Pop, 6}, {Click::Positive, 7}};
    });
    sounds->Init();
  }
  // The vibration count is static and outlives the fixture, so it is reset for the next test.
  void TearDown() override { platform::Vibration::ResetForTests(); }

  // Reading empties the log, so each call returns only the plays since the call before. Look at a
  // record's other fields before calling this.
  std::vector<std::string> Played() {
    std::vector<std::string> names;
    for (const auto& play : audio.Plays()) names.push_back(play.Clip);
    audio.Clear();
    return names;
  }
  // Frames until something plays; the game time at which it did.
  double TimeOfNextPlay(double limit = 5) {
    // The log must be empty on entry, or the result is 0 at once. If nothing plays, the loop ends
    // after the limit and returns about 5, which fails the caller's check instead of hanging. The
    // log is left filled for Played().
    const double start = scene.Now();
    while (audio.Plays().empty() && scene.Now() - start < limit) scene.Frame();
    return scene.Now() - start;
  }

  UITestScene scene;
  RecordingAudio audio{{"deal", "turn", "win", "left", "mavo.turn", "click.a", "click.pop", "click.b"}};
  // Not owned here: it points to the component that SetUp adds to a scene object.
  MavoSoundMaster* sounds = nullptr;
};

TEST_F(SoundMasterTest, ADelayObeyingSoundWaitsForTheDelayToEnd) {
  SoundMaster::PlaySound(SoundName::Deal);
  EXPECT_EQ(Played(), (std::vector<std::string>{"deal"}));
  scene.RunFor(0.5);
  SoundMaster::PlaySound(SoundName::SwitchTurnPlayer);
  EXPECT_TRUE(Played().empty());
  const double waited = TimeOfNextPlay();
  // The delay is 2 seconds and 0.5 had passed before the request, so 1.5 remain. The tolerance
  // allows for time moving in whole frames.
  EXPECT_NEAR(waited, 1.5, 0.05);
  EXPECT_EQ(Played(), (std::vector<std::string>{"turn"}));
}

TEST_F(SoundMasterTest, AnUnrelatedSoundEndsTheDelay) {
  SoundMaster::PlaySound(SoundName::Deal);
  scene.RunFor(0.5);
  SoundMaster::PlaySound(SoundName::SwitchTurnPlayer);
  SoundMaster::PlaySound(SoundName::PlayerLeft);  // neither creates nor obeys
  EXPECT_EQ(Played(), (std::vector<std::string>{"deal", "left"}));
  // Only 0.5 of the 2 seconds have passed, so the waiting sound can play within these two frames
  // only because PlayerLeft ended the delay.
  scene.Frame();
  scene.Frame();
  EXPECT_EQ(Played(), (std::vector<std::string>{"turn"}));
}

TEST_F(SoundMasterTest, OnlyTheNewestPendingSoundPlaysOnce) {
  SoundMaster::PlaySound(SoundName::Deal);
  // Drops the "deal" record, so the check below sees only the delayed sounds.
  Played();
  SoundMaster::PlaySound(SoundName::SwitchTurnPlayer);
  scene.RunFor(0.3);
  SoundMaster::PlaySound(SoundName::Win);
  // Long enough for the 2 second delay to end and for the replaced request, or a second play of
  // "win", to show up if either still happened.
  scene.RunFor(3);
  EXPECT_EQ(Played(), (std::vector<std::string>{"win"}));

  // Outside any delay: one frame later, also for two requests in the same frame.
  SoundMaster::PlaySound(SoundName::SwitchTurnPlayer);
  SoundMaster::PlaySound(SoundName::Win);
  EXPECT_TRUE(Played().empty());
  scene.Frame();
  scene.Frame();
  // The extra half second would reveal a late "turn" or a repeated "win".
  scene.RunFor(0.5);
  EXPECT_EQ(Played(), (std::vector<std::string>{"win"}));
}

TEST_F(SoundMasterTest, SoundsOffSilencesEverythingAndMutesBothSources) {
  scene.Settings->SetSoundsOn(false);
  // The port keeps a volume for each source, and both follow the setting at once, without a frame
  // or a new sound in between.
  EXPECT_EQ(audio.Volume(AudioSource::Sounds), 0);
  EXPECT_EQ(audio.Volume(AudioSource::Clicks), 0);
  SoundMaster::PlaySound(SoundName::Deal);
  SoundMaster::PlaySound(SoundName::Win);  // still waits, then plays nothing
  SoundMaster::PlayClick(Click::Positive);
  scene.RunFor(1);
  EXPECT_TRUE(Played().empty());
  scene.Settings->SetSoundsOn(true);
  EXPECT_EQ(audio.Volume(AudioSource::Sounds), 1);
  EXPECT_EQ(audio.Volume(AudioSource::Clicks), 1);
}

TEST_F(SoundMasterTest, EnumerationsAreLookedUpApartAndClicksPlayEveryRecordOfTheirType) {
  // SoundName 7 (ArrangeBy) has no clip; MavoSoundName 7 (PlayerTurn) has one.
  SoundMaster::PlaySound(static_cast<SoundName>(7));
  EXPECT_TRUE(Played().empty());
  SoundMaster::PlaySound(MavoSoundName::PlayerTurn);
  EXPECT_EQ(Played(), (std::vector<std::string>{"mavo.turn"}));
  SoundMaster::PlayClick(Click::Positive);
  // Checked before Played(), which clears the records.
  EXPECT_EQ(audio.Plays().front().Source, AudioSource::Clicks);
  EXPECT_EQ(Played(), (std::vector<std::string>{"click.a", "click.b"}));
  ISoundPlayer::Instance->PlayNamedSound(SoundName::PlayerLeft);
  EXPECT_EQ(Played(), (std::vector<std::string>{"left"}));
}

TEST_F(SoundMasterTest, VibrationFollowsItsPreference) {
  SoundMaster::Vibrate();
  scene.Settings->SetVibrateOn(false);
  SoundMaster::Vibrate();
  // Only the first call counts; the second comes after the preference was switched off.
  EXPECT_EQ(platform::Vibration::Count(), 1);
}

TEST(SoundTablesTest, EverySoundAndClickHasAStandardClip) {
  UITestScene scene;
  std::vector<std::string> names;
  // The port is given exactly the names of the standard recipes, so a table entry whose clip has
  // no recipe shows up as kNoClip.
  for (const auto& recipe : platform::render::StandardClipRecipes()) names.push_back(recipe.Name);
  RecordingAudio audio(names);
  MavoSoundMaster* sounds = nullptr;
  scene.Scene().Build([&] { sounds = &scene.Scene().CreateObject("Sounds").AddComponent<MavoSoundMaster>(); });
  FillStandardSoundTables(*sounds, audio);
  sounds->Init();
  for (const auto& sound : sounds->Sounds) EXPECT_NE(sound.AudioClipInst, platform::render::kNoClip);
  for (const auto& sound : sounds->MavoSounds) EXPECT_NE(sound.AudioClipInst, platform::render::kNoClip);
  for (const auto& click : sounds->ClickSounds) EXPECT_NE(click.AudioClipInst, platform::render::kNoClip);
  // The loops above would also pass on empty tables, so the sizes are pinned too. Adding a sound
  // or click to the standard tables means changing these numbers.
  EXPECT_EQ(sounds->Sounds.size(), 36u);
  EXPECT_EQ(sounds->MavoSounds.size(), 14u);
  EXPECT_EQ(sounds->ClickSounds.size(), 13u);
}

TEST(SoundTablesTest, SoundsPlayThroughTheMixer) {
  // Has to be set before the mixer is constructed, so that SDL opens its dummy audio device and
  // the test needs no sound hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  UITestScene scene;
  platform::render::MixerAudio mixer;
  ASSERT_FALSE(mixer.Silent());
  // The clips are added before the tables are filled, because the tables take their clips from
  // this mixer.
  mixer.AddStandardClips();
  MavoSoundMaster* sounds = nullptr;
  scene.Scene().Build([&] { sounds = &scene.Scene().CreateObject("Sounds").AddComponent<MavoSoundMaster>(); });
  FillStandardSoundTables(*sounds, mixer);
  sounds->Init();
  SoundMaster::PlaySound(SoundName::Popup);
  SoundMaster::PlaySound(MavoSoundName::SwitchColor);
  SoundMaster::PlayClick(Click::Positive);
  // No frame has run since the calls, so both sounds must have started at once and play side by
  // side, while the click is counted under its own source.
  EXPECT_EQ(mixer.PlayingCount(AudioSource::Sounds), 2);
  EXPECT_EQ(mixer.PlayingCount(AudioSource::Clicks), 1);
  scene.Settings->SetSoundsOn(false);
  EXPECT_EQ(mixer.Volume(AudioSource::Sounds), 0);
}

}  // namespace
