#pragma once
// SDL2_mixer playback of generated clips. When no audio device opens (no sound card, a headless
// machine) the port stays silent: clips are still added and found, plays do nothing, and one
// warning is logged.
#include <string>
#include <vector>

#include "platform/render/AudioPort.h"
#include "platform/render/SoundSynth.h"

struct Mix_Chunk;

namespace platform::render {

class MixerAudio : public AudioPort {
public:
  // Opens the default audio device (SDL's audio subsystem is started here).
  MixerAudio();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool Silent() const { return !_open; }
  ClipId AddClip(const AudioClip& clip);
  // Every standard recipe, synthesised (StandardClipRecipes).
  void AddStandardClips();

  ClipId FindClip(std::string_view name) const override;
  void PlayOneShot(AudioSource source, ClipId clip) override;
  void SetVolume(AudioSource source, float volume) override;
  float Volume(AudioSource source) const override;
  // Clips playing on a source now (0 when silent).
  int PlayingCount(AudioSource source) const;

  static constexpr int kChannelsPerSource = 8;

private:
  bool _open = false;
  bool _audioInit = false;
  std::vector<std::string> _names;
  std::vector<Mix_Chunk*> _chunks;  // nullptr when silent
  float _volume[kAudioSourceCount] = {1, 1};
};

}  // namespace platform::render
