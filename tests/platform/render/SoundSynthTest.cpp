/*
 * Synthesises every named clip and checks its length, loudness, ending and uniqueness, then
 * encodes one clip as WAV and reads it back through SDL. No audio device is opened: the checks
 * work on the sample arrays. The name lists here are the yardstick for the recipe table, so a
 * sound added on one side must be added on the other.
 */
#include "platform/render/SoundSynth.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace platform::render {
namespace {

// Every member of the sound and click lists the game plays by name.
const char* const kSoundNames[] = {
    "EndTurnV", "InvalidMove", "TakeTile", "SwitchTurnPlayer", "SwitchTurnEnemy", "Deal", "Undo", "ArrangeBy",
    "ArrangeByValue", "ArrangeByColor", "SingleTilePut", "MultiTilesPut", "TileSelected", "TimerLastSeconds",
    "TimerEnded", "Win", "Lose", "LevelUp", "ShopMoney", "InitialBonus", "MenuLoad", "FinalRound", "RateOneStars",
    "RateTwoStars", "RateThreeStars", "RateFourStars", "RateFiveStars", "JokerTaken", "OpponentTakeTile",
    "WinBeginner", "LoseBeginner", "Penalty", "Notification", "PlayerLeft", "LastTile", "Popup"};
const char* const kMavoNames[] = {"SwitchDirection", "SkipTurn", "SwitchColor", "TwoPlusActivated", "TwoCardsTaken",
                                  "EndTurn", "LastCard", "PlayerTurn", "TournamentWin", "TournamentLose",
                                  "TournamentHighScore", "ScoreBubblesToCenter", "ScoreBubblesToUser",
                                  "PointsToProfileStrip"};
const char* const kClickNames[] = {"Neutral", "Positive", "Negative", "Pop", "Click", "Click2", "Click3", "Click4",
                                   "ClangingCoinClick", "MouseClick", "LightClick", "ToggledOff", "ToggledOn"};

TEST(SoundSynthTest, EveryNamedSoundHasAShortCleanClip) {
  std::vector<std::string> names;
  for (const char* n : kSoundNames) names.push_back(std::string("Sound.") + n);
  for (const char* n : kMavoNames) names.push_back(std::string("Mavo.") + n);
  for (const char* n : kClickNames) names.push_back(std::string("Click.") + n);
  // Equal counts, with every listed name found below, mean that the table holds no recipe outside
  // these lists.
  EXPECT_EQ(StandardClipRecipes().size(), names.size());
  // Holds whole sample arrays, so two names that produce exactly the same sound leave the set
  // smaller than the name list.
  std::set<std::vector<std::int16_t>> distinct;
  for (const std::string& name : names) {
    const ClipRecipe* recipe = FindClipRecipe(name);
    // Stops the test here on a missing name, because the recipe is dereferenced next.
    ASSERT_NE(recipe, nullptr) << name;
    AudioClip clip = Synthesize(*recipe, 22050);
    EXPECT_GT(clip.Seconds(), 0.005f) << name;
    // At 22050 samples per second the limits are about 110 and 33075 samples.
    EXPECT_LT(clip.Seconds(), 1.5f) << name;
    int peak = 0;
    // Measures the largest swing in either direction. A 16-bit sample reaches at most 32767, so
    // the bound of 32000 below leaves a margin.
    for (std::int16_t s : clip.Samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 15000) << name;  // normalised, not silent
    EXPECT_LT(peak, 32000) << name;  // with headroom, never clipped
    // Voices fade to silence at their ends: no click when the clip stops.
    EXPECT_LT(std::abs(static_cast<int>(clip.Samples.back())), 600) << name;
    distinct.insert(clip.Samples);
  }
  EXPECT_EQ(distinct.size(), names.size());
  EXPECT_EQ(FindClipRecipe("Sound.NoSuchSound"), nullptr);
}

TEST(SoundSynthTest, WavImageLoadsBackWithTheSameSamples) {
  AudioClip clip = Synthesize(*FindClipRecipe("Mavo.LastCard"), 16000);
  std::string wav = EncodeWav(clip);
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 tells SDL to close the memory stream itself. The stream only points into wav, which
  // therefore has to stay alive during the load, while the decoded samples land in a buffer that
  // SDL allocates.
  ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &spec, &buffer, &length),
            nullptr)
      << SDL_GetError();
  EXPECT_EQ(spec.freq, 16000);
  EXPECT_EQ(spec.channels, 1);
  EXPECT_EQ(spec.format, AUDIO_S16LSB);
  // SDL reports bytes, two per sample. This has to hold before the memcmp, which reads that many
  // bytes from both arrays.
  ASSERT_EQ(length, clip.Samples.size() * 2);
  EXPECT_EQ(std::memcmp(buffer, clip.Samples.data(), length), 0);  // little-endian host
  SDL_FreeWAV(buffer);
}

}  // namespace
}  // namespace platform::render
