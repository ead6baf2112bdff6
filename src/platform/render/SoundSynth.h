#pragma once
// The program's sounds, made by our own code at start-up: short clips of enveloped tones, sweeps
// and noise, mixed to 16-bit mono. Every named sound of the game and every click kind has a recipe.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::render {

struct AudioClip {
  std::string Name;
  int SampleRate = 44100;
  std::vector<std::int16_t> Samples;  // mono
  float Seconds() const { return SampleRate > 0 ? static_cast<float>(Samples.size()) / SampleRate : 0; }
};

enum class Wave { Sine, Triangle, Square, Noise };

// One voice: a tone gliding from StartHz to EndHz (or noise), starting at Start seconds.
struct Voice {
  Wave Shape = Wave::Sine;
  float StartHz = 440, EndHz = 440;
  float Start = 0, Duration = 0.1f;
  float Volume = 0.5f;
  float Attack = 0.005f;  // seconds to full volume; then an exponential fade to silence at the end
};

struct ClipRecipe {
  std::string Name;
  std::vector<Voice> Voices;
};

// Mixes the voices; the loudest sample comes out at about -4 dBFS. Noise uses a fixed seed.
AudioClip Synthesize(const ClipRecipe& recipe, int sampleRate = 44100);

// Names: "Sound.<SoundName>" for the framework's sounds, "Mavo.<MavoSoundName>" for the card
// game's and "Click.<ButtonClickType>" for button clicks, with the member names of those lists.
const std::vector<ClipRecipe>& StandardClipRecipes();
const ClipRecipe* FindClipRecipe(std::string_view name);

// A RIFF/WAVE file (PCM 16-bit mono) of the clip, as SDL_mixer loads it.
std::string EncodeWav(const AudioClip& clip);

}  // namespace platform::render
