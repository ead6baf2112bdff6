/*
 * Plays clips through SDL_mixer with a fixed block of channels for each audio source. The
 * constructor opens the device and groups the channels; AddClip then fills two parallel lists,
 * names and chunks, whose shared index is the clip id. Playing picks a channel inside the source's
 * group, and volume is set on that same block.
 */
#include "platform/render/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"

namespace platform::render {

namespace {
// Source number 1 starts at channel 1 x 8 = 8 and owns channels 8 to 15.
int FirstChannel(AudioSource source) { return static_cast<int>(source) * MixerAudio::kChannelsPerSource; }
}  // namespace

MixerAudio::MixerAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("audio: no audio subsystem (", SDL_GetError(), "); sounds are silent");
    return;
  }
  // Kept apart from _open because the subsystem must be shut down even when no device opened.
  _audioInit = true;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning("audio: no audio device (", Mix_GetError(), "); sounds are silent");
    return;
  }
  _open = true;
  Mix_AllocateChannels(kAudioSourceCount * kChannelsPerSource);
  for (int s = 0; s < kAudioSourceCount; ++s) {
    int first = s * kChannelsPerSource;
    // The group tag is the source number, which PlayOneShot uses to find a channel.
    Mix_GroupChannels(first, first + kChannelsPerSource - 1, s);
  }
}

MixerAudio::~MixerAudio() {
  if (_open) Mix_HaltChannel(-1);
  for (Mix_Chunk* chunk : _chunks)
    if (chunk) Mix_FreeChunk(chunk);
  // Chunks are freed before the mixer closes, and the subsystem goes last.
  if (_open) Mix_CloseAudio();
  if (_audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

ClipId MixerAudio::AddClip(const AudioClip& clip) {
  Mix_Chunk* chunk = nullptr;
  if (_open) {
    // Through a WAV image so SDL_mixer converts it to the device's format and rate.
    std::string wav = EncodeWav(clip);
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    // The 1 makes the loader close rw; wav has to live just until this call returns.
    chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) Log::Warning("audio: clip ", clip.Name, " did not load: ", Mix_GetError());
  }
  _names.push_back(clip.Name);
  // A failed clip still gets a null entry, so the ids of later clips keep matching both lists.
  _chunks.push_back(chunk);
  return static_cast<ClipId>(_names.size() - 1);
}

void MixerAudio::AddStandardClips() {
  for (const ClipRecipe& recipe : StandardClipRecipes()) AddClip(Synthesize(recipe));
}

ClipId MixerAudio::FindClip(std::string_view name) const {
  // With duplicate names the one added first is found.
  auto it = std::find(_names.begin(), _names.end(), name);
  return it == _names.end() ? kNoClip : static_cast<ClipId>(it - _names.begin());
}

void MixerAudio::PlayOneShot(AudioSource source, ClipId clip) {
  if (!_open || clip < 0 || static_cast<std::size_t>(clip) >= _chunks.size() || !_chunks[clip]) return;
  int tag = static_cast<int>(source);
  int channel = Mix_GroupAvailable(tag);
  if (channel < 0) {
    // Every channel of the source is busy: the oldest clip gives way.
    channel = Mix_GroupOldest(tag);
    if (channel >= 0) Mix_HaltChannel(channel);
  }
  if (channel >= 0) Mix_PlayChannel(channel, _chunks[clip], 0);
}

void MixerAudio::SetVolume(AudioSource source, float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  // Stored even when silent, so Volume returns the clamped value that was set.
  _volume[static_cast<int>(source)] = volume;
  if (!_open) return;
  // With SDL_mixer's maximum of 128, a volume of 0.5 becomes level 64.
  int level = static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
  for (int c = 0; c < kChannelsPerSource; ++c) Mix_Volume(FirstChannel(source) + c, level);
}

float MixerAudio::Volume(AudioSource source) const { return _volume[static_cast<int>(source)]; }

int MixerAudio::PlayingCount(AudioSource source) const {
  if (!_open) return 0;
  int count = 0;
  for (int c = 0; c < kChannelsPerSource; ++c) count += Mix_Playing(FirstChannel(source) + c) ? 1 : 0;
  return count;
}

}  // namespace platform::render
