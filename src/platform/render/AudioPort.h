#pragma once
// One-shot clips on two sources (named sounds and clicks), each with a volume. MixerAudio plays
// them through SDL2_mixer; RecordingAudio (tests, headless runs) only writes down the calls.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::render {

enum class AudioSource { Sounds = 0, Clicks = 1 };
constexpr int kAudioSourceCount = 2;

// A clip added to a port; -1 is no clip (playing it does nothing).
using ClipId = int;
constexpr ClipId kNoClip = -1;

class AudioPort {
public:
  virtual ~AudioPort() = default;
  // Finds a clip by name (kNoClip when there is none).
  virtual ClipId FindClip(std::string_view name) const = 0;
  // Starts the clip once on the source; earlier clips of the source keep playing.
  virtual void PlayOneShot(AudioSource source, ClipId clip) = 0;
  // 0..1 (clamped); applies at once, to clips already playing too.
  virtual void SetVolume(AudioSource source, float volume) = 0;
  virtual float Volume(AudioSource source) const = 0;
};

class RecordingAudio : public AudioPort {
public:
  struct Play {
    AudioSource Source;
    std::string Clip;
    bool operator==(const Play&) const = default;
  };
  explicit RecordingAudio(std::vector<std::string> clipNames = {}) : _names(std::move(clipNames)) {}

  ClipId FindClip(std::string_view name) const override {
    for (std::size_t i = 0; i < _names.size(); ++i)
      if (_names[i] == name) return static_cast<ClipId>(i);
    return kNoClip;
  }
  void PlayOneShot(AudioSource source, ClipId clip) override {
    if (clip >= 0 && static_cast<std::size_t>(clip) < _names.size()) _plays.push_back({source, _names[clip]});
  }
  void SetVolume(AudioSource source, float volume) override {
    _volume[static_cast<int>(source)] = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
  }
  float Volume(AudioSource source) const override { return _volume[static_cast<int>(source)]; }

  const std::vector<Play>& Plays() const { return _plays; }
  void Clear() { _plays.clear(); }

private:
  std::vector<std::string> _names;
  std::vector<Play> _plays;
  float _volume[kAudioSourceCount] = {1, 1};
};

}  // namespace platform::render
