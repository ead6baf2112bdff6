/*
 * Runs the mixer against SDL's dummy driver and then against a driver name that does not exist,
 * covering playback and the silent fallback. Clips are registered first, looked up by name and
 * played by id on one of two sources, each with its own block of channels and its own volume. The
 * driver comes from a process-wide environment variable, so it has to be set before a MixerAudio
 * is constructed.
 */
#include "platform/render/MixerAudio.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL_mixer.h>

#include "platform/base/Log.h"

namespace platform::render {
namespace {

TEST(MixerAudioTest, PlaysOneShotsOnTwoSourcesWithVolume) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  MixerAudio audio;
  ASSERT_FALSE(audio.Silent());
  audio.AddStandardClips();
  ClipId deal = audio.FindClip("Sound.Deal");
  ClipId click = audio.FindClip("Click.Positive");
  ASSERT_NE(deal, kNoClip);
  EXPECT_EQ(audio.FindClip("Sound.Nothing"), kNoClip);

  audio.PlayOneShot(AudioSource::Sounds, deal);
  audio.PlayOneShot(AudioSource::Sounds, deal);  // one-shots overlap
  audio.PlayOneShot(AudioSource::Clicks, click);
  // Neither kNoClip nor an unknown id takes a channel, so the Clicks count below stays at 1.
  audio.PlayOneShot(AudioSource::Clicks, kNoClip);
  audio.PlayOneShot(AudioSource::Clicks, 9999);
  EXPECT_EQ(audio.PlayingCount(AudioSource::Sounds), 2);
  EXPECT_EQ(audio.PlayingCount(AudioSource::Clicks), 1);

  // A busy source drops its oldest clip rather than the newest.
  for (int i = 0; i < 20; ++i) audio.PlayOneShot(AudioSource::Sounds, deal);
  EXPECT_EQ(audio.PlayingCount(AudioSource::Sounds), MixerAudio::kChannelsPerSource);
  EXPECT_EQ(audio.PlayingCount(AudioSource::Clicks), 1);

  audio.SetVolume(AudioSource::Sounds, 0);
  audio.SetVolume(AudioSource::Clicks, 3);
  EXPECT_EQ(audio.Volume(AudioSource::Sounds), 0);
  // The requested 3 was clamped to full volume, 1.
  EXPECT_EQ(audio.Volume(AudioSource::Clicks), 1);
  // A volume of -1 only queries SDL_mixer. Channel 0 belongs to Sounds, and Clicks starts at
  // channel kChannelsPerSource.
  EXPECT_EQ(Mix_Volume(0, -1), 0);  // playing clips are muted at once
  EXPECT_EQ(Mix_Volume(MixerAudio::kChannelsPerSource, -1), MIX_MAX_VOLUME);
}

TEST(MixerAudioTest, WithoutADeviceStaysSilentAndHarmless) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // Must exist before the mixer, whose constructor logs the warning.
  LogCapture log;
  MixerAudio audio;
  EXPECT_TRUE(audio.Silent());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "sounds are silent"));
  ClipId clip = audio.AddClip(Synthesize(*FindClipRecipe("Click.Pop")));
  EXPECT_EQ(audio.FindClip("Click.Pop"), clip);
  audio.PlayOneShot(AudioSource::Clicks, clip);
  audio.SetVolume(AudioSource::Clicks, 0.5f);
  EXPECT_EQ(audio.Volume(AudioSource::Clicks), 0.5f);
  EXPECT_EQ(audio.PlayingCount(AudioSource::Clicks), 0);
  // Restores the dummy driver for tests that run later in the same process.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace platform::render
