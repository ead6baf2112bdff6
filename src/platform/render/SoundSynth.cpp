/*
 * Turns recipes, which are lists of short voices, into 16-bit mono clips, and packs a clip as WAV
 * bytes. Small helpers build the voices for a static table of named recipes, which a lookup
 * searches by name. Synthesis adds the voices into one float buffer and then scales the whole
 * buffer to a fixed peak, so a voice's volume counts only against the other voices of its own
 * clip. The noise state starts afresh in each synthesis run, so the same recipe and rate give the
 * same samples.
 */
#include "platform/render/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::render {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Note frequencies (equal temperament, A4 = 440 Hz).
constexpr float C5 = 523.25f, D5 = 587.33f, E5 = 659.25f, F5 = 698.46f, G5 = 783.99f, A5 = 880.0f, B5 = 987.77f;
// Other octaves are written as a factor of two where they are used: F5 / 2 is 349.23 Hz and C6 * 2
// is 2093 Hz.
constexpr float C6 = 1046.5f, E6 = 1318.5f, G6 = 1568.0f, C4 = 261.63f, E4 = 329.63f, G4 = 392.0f, A4 = 440.0f;

// The braces fill Voice by position: shape, both pitches, start, duration, volume, attack.
// Swapping float fields in Voice would misplace values here without a compile error.
Voice Tone(float hz, float start, float duration, float volume = 0.5f, Wave shape = Wave::Triangle) {
  return {shape, hz, hz, start, duration, volume, 0.005f};
}
Voice Sweep(float fromHz, float toHz, float start, float duration, float volume = 0.5f, Wave shape = Wave::Sine) {
  return {shape, fromHz, toHz, start, duration, volume, 0.004f};
}
// Noise ignores the phase, so both pitches can be zero.
Voice Hiss(float start, float duration, float volume = 0.3f) {
  return {Wave::Noise, 0, 0, start, duration, volume, 0.002f};
}
std::vector<Voice> Notes(std::initializer_list<float> hz, float step, float length, float volume = 0.45f) {
  std::vector<Voice> voices;
  float t = 0;
  for (float f : hz) {
    voices.push_back(Tone(f, t, length, volume));
    t += step;
  }
  return voices;
}
// Layers b over a without shifting it; a sound meant to come later needs the delay in its own
// Start.
std::vector<Voice> Plus(std::vector<Voice> a, const std::vector<Voice>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
std::vector<Voice> Click(float hz, float volume = 0.5f) {
  return {Tone(hz, 0, 0.035f, volume, Wave::Square), Hiss(0, 0.012f, 0.15f)};
}
// The tone falls an octave under the noise: pitch 300 glides from 600 to 300 Hz in 80 ms.
std::vector<Voice> CardSlide(float pitch) {
  return {Hiss(0, 0.09f, 0.35f), Sweep(pitch * 2, pitch, 0, 0.08f, 0.2f, Wave::Triangle)};
}
// count must not exceed the five notes of the scale. With five, the last note starts at 0.32 s and
// ends at 0.5 s.
std::vector<Voice> Stars(int count) {
  std::vector<Voice> voices;
  const float scale[] = {C5, E5, G5, C6, E6};
  for (int i = 0; i < count; ++i) voices.push_back(Tone(scale[i], i * 0.08f, 0.18f, 0.4f, Wave::Sine));
  return voices;
}

float Sample(Wave shape, float phase, std::uint32_t& noise) {
  switch (shape) {
    case Wave::Sine: return std::sin(phase * kTwoPi);
    case Wave::Triangle: return 4 * std::abs(phase - std::floor(phase + 0.5f)) - 1;
    case Wave::Square: return phase - std::floor(phase) < 0.5f ? 0.6f : -0.6f;  // softened
    case Wave::Noise:
      noise = noise * 1664525u + 1013904223u;
      // The low 8 bits, the least random in a generator of this kind, are dropped. The other 24,
      // divided by 2^23, lie from 0 to just under 2, so the result lies from -1 to just under 1.
      return static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
  }
  return 0;
}

}  // namespace

AudioClip Synthesize(const ClipRecipe& recipe, int sampleRate) {
  AudioClip clip;
  clip.Name = recipe.Name;
  clip.SampleRate = std::max(sampleRate, 8000);
  float end = 0;
  for (const Voice& v : recipe.Voices) end = std::max(end, v.Start + std::max(v.Duration, 0.0f));
  // The extra sample keeps the buffer non-empty: a recipe without voices gives one silent sample.
  std::vector<float> mix(static_cast<std::size_t>(std::ceil(end * clip.SampleRate)) + 1, 0.0f);
  std::uint32_t noise = 0x9e3779b9u;
  for (const Voice& v : recipe.Voices) {
    // Also keeps the division by Duration below from dividing by zero.
    if (v.Duration <= 0) continue;
    std::size_t first = static_cast<std::size_t>(v.Start * clip.SampleRate);
    std::size_t count = static_cast<std::size_t>(v.Duration * clip.SampleRate);
    double phase = 0;
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
      float t = static_cast<float>(i) / clip.SampleRate;
      float u = t / v.Duration;
      float hz = v.StartHz + (v.EndHz - v.StartHz) * u;
      // Summing the phase step by step keeps a sweep continuous while hz changes; multiplying the
      // current hz by t would make the pitch glide too far. Double keeps the rounding error of the
      // long sum small.
      phase += hz / clip.SampleRate;
      float attack = v.Attack > 0 ? std::min(1.0f, t / v.Attack) : 1.0f;
      // The fall is steep: halfway through, u = 0.5 gives exp(-2) * 0.5, about 0.07 of full level.
      float fade = std::exp(-4.0f * u) * (1 - u);  // reaches zero at the end: no click
      mix[first + i] += Sample(v.Shape, static_cast<float>(phase - std::floor(phase)), noise) * v.Volume * attack * fade;
    }
  }
  float peak = 0;
  for (float s : mix) peak = std::max(peak, std::abs(s));
  // A silent mix has no peak to divide by and stays silent.
  float gain = peak > 0 ? 0.63f / peak : 0;
  clip.Samples.reserve(mix.size());
  // The loudest sample becomes 0.63 * 32767, about 20643.
  for (float s : mix) clip.Samples.push_back(static_cast<std::int16_t>(std::lround(std::clamp(s * gain, -1.0f, 1.0f) * 32767)));
  return clip;
}

// Built on the first call and kept until the program ends, so pointers to its entries stay valid.
const std::vector<ClipRecipe>& StandardClipRecipes() {
  static const std::vector<ClipRecipe> recipes = {
      // --- The framework's named sounds ---
      {"Sound.EndTurnV", Notes({G5, C5}, 0.07f, 0.12f)},
      {"Sound.InvalidMove", {Tone(180, 0, 0.12f, 0.5f, Wave::Square), Tone(150, 0.12f, 0.18f, 0.5f, Wave::Square)}},
      {"Sound.TakeTile", CardSlide(300)},
      {"Sound.SwitchTurnPlayer", Notes({E5, A5}, 0.09f, 0.2f)},
      {"Sound.SwitchTurnEnemy", Notes({A4, E4}, 0.09f, 0.2f, 0.35f)},
      {"Sound.Deal", Plus(Plus(CardSlide(320), {Hiss(0.12f, 0.08f, 0.3f)}), {Hiss(0.24f, 0.08f, 0.3f)})},
      {"Sound.Undo", {Sweep(700, 350, 0, 0.15f)}},
      {"Sound.ArrangeBy", Plus(CardSlide(260), {Hiss(0.07f, 0.08f, 0.25f)})},
      {"Sound.ArrangeByValue", Plus(CardSlide(300), Notes({C5, D5, E5}, 0.05f, 0.08f, 0.25f))},
      {"Sound.ArrangeByColor", Plus(CardSlide(300), Notes({E5, D5, C5}, 0.05f, 0.08f, 0.25f))},
      {"Sound.SingleTilePut", {Hiss(0, 0.05f, 0.4f), Tone(220, 0, 0.06f, 0.4f)}},
      {"Sound.MultiTilesPut", {Hiss(0, 0.05f, 0.4f), Hiss(0.06f, 0.05f, 0.35f), Tone(220, 0, 0.12f, 0.35f)}},
      {"Sound.TileSelected", {Tone(G5, 0, 0.05f, 0.4f, Wave::Sine)}},
      {"Sound.TimerLastSeconds", {Tone(A5, 0, 0.08f, 0.5f, Wave::Square)}},
      {"Sound.TimerEnded", {Tone(A4, 0, 0.35f, 0.5f, Wave::Square), Tone(A5, 0, 0.35f, 0.2f, Wave::Sine)}},
      {"Sound.Win", Notes({C5, E5, G5, C6}, 0.11f, 0.3f)},
      {"Sound.Lose", Notes({G4, E4, C4}, 0.16f, 0.35f)},
      {"Sound.LevelUp", Notes({C5, E5, G5, C6, E6, G6}, 0.07f, 0.25f, 0.4f)},
      {"Sound.ShopMoney", Plus(Notes({B5, E6}, 0.06f, 0.2f, 0.4f), {Hiss(0, 0.04f, 0.15f)})},
      {"Sound.InitialBonus", Notes({C5, G5, C6, G6}, 0.09f, 0.25f, 0.4f)},
      {"Sound.MenuLoad", {Sweep(300, 900, 0, 0.25f, 0.35f)}},
      {"Sound.FinalRound", Notes({G4, G4, C5}, 0.14f, 0.16f, 0.45f)},
      {"Sound.RateOneStars", Stars(1)},
      {"Sound.RateTwoStars", Stars(2)},
      {"Sound.RateThreeStars", Stars(3)},
      {"Sound.RateFourStars", Stars(4)},
      {"Sound.RateFiveStars", Stars(5)},
      {"Sound.JokerTaken", Plus(CardSlide(300), Notes({E6, G6}, 0.05f, 0.15f, 0.3f))},
      {"Sound.OpponentTakeTile", CardSlide(220)},
      {"Sound.WinBeginner", Notes({C5, E5, G5}, 0.1f, 0.25f)},
      {"Sound.LoseBeginner", Notes({E5, C5}, 0.14f, 0.3f)},
      {"Sound.Penalty", {Sweep(400, 200, 0, 0.3f, 0.45f, Wave::Triangle)}},
      {"Sound.Notification", Notes({E6, C6}, 0.08f, 0.15f, 0.35f)},
      {"Sound.PlayerLeft", {Sweep(600, 300, 0, 0.25f, 0.4f)}},
      {"Sound.LastTile", Notes({A5, A5}, 0.12f, 0.1f, 0.45f)},
      {"Sound.Popup", {Sweep(400, 800, 0, 0.08f, 0.4f)}},
      // --- The card game's sounds ---
      {"Mavo.SwitchDirection", {Sweep(400, 900, 0, 0.14f, 0.45f), Sweep(900, 400, 0.14f, 0.14f, 0.45f)}},
      {"Mavo.SkipTurn", {Tone(300, 0, 0.08f, 0.5f, Wave::Square), Tone(300, 0.12f, 0.08f, 0.5f, Wave::Square)}},
      {"Mavo.SwitchColor", Notes({C5, E5, G5, B5}, 0.05f, 0.2f, 0.35f)},
      {"Mavo.TwoPlusActivated", Notes({G5, G5}, 0.1f, 0.12f, 0.5f)},
      {"Mavo.TwoCardsTaken", Plus(CardSlide(300), {Hiss(0.1f, 0.09f, 0.35f)})},
      {"Mavo.EndTurn", Notes({E5, C5}, 0.06f, 0.1f)},
      {"Mavo.LastCard", Notes({C6, G5, C6}, 0.08f, 0.12f, 0.45f)},
      {"Mavo.PlayerTurn", Notes({C5, G5}, 0.08f, 0.2f)},
      {"Mavo.TournamentWin", Notes({G4, C5, E5, G5, C6}, 0.1f, 0.35f)},
      {"Mavo.TournamentLose", Notes({C5, A4, F5 / 2, E4}, 0.15f, 0.35f)},
      {"Mavo.TournamentHighScore", Notes({C5, E5, G5, C6, G5, C6}, 0.08f, 0.3f)},
      {"Mavo.ScoreBubblesToCenter", {Sweep(300, 700, 0, 0.3f, 0.35f)}},
      {"Mavo.ScoreBubblesToUser", {Sweep(700, 1200, 0, 0.3f, 0.35f)}},
      {"Mavo.PointsToProfileStrip", Notes({E6, G6, C6 * 2}, 0.05f, 0.12f, 0.3f)},
      // --- Button clicks ---
      {"Click.Neutral", Click(1200)},
      {"Click.Positive", Plus(Click(1400), {Tone(E6, 0.02f, 0.08f, 0.25f, Wave::Sine)})},
      {"Click.Negative", Plus(Click(700), {Tone(E4, 0.02f, 0.1f, 0.3f)})},
      {"Click.Pop", {Sweep(300, 1200, 0, 0.06f, 0.5f)}},
      {"Click.Click", Click(1800)},
      {"Click.Click2", Click(1500)},
      {"Click.Click3", Click(2100)},
      {"Click.Click4", Click(1000)},
      {"Click.ClangingCoinClick", {Tone(B5 * 2, 0, 0.25f, 0.35f, Wave::Sine), Tone(E6 * 2, 0.03f, 0.2f, 0.25f, Wave::Sine)}},
      {"Click.MouseClick", {Hiss(0, 0.01f, 0.5f), Tone(2500, 0, 0.015f, 0.3f, Wave::Square)}},
      {"Click.LightClick", {Tone(2400, 0, 0.02f, 0.3f, Wave::Sine)}},
      {"Click.ToggledOff", {Sweep(900, 500, 0, 0.06f, 0.45f, Wave::Triangle)}},
      {"Click.ToggledOn", {Sweep(500, 900, 0, 0.06f, 0.45f, Wave::Triangle)}},
  };
  return recipes;
}

// Matches the exact name, case included, and returns null for an unknown one.
const ClipRecipe* FindClipRecipe(std::string_view name) {
  for (const ClipRecipe& r : StandardClipRecipes())
    if (r.Name == name) return &r;
  return nullptr;
}

// Bytes are written by shifting, low byte first as WAV requires, whatever the byte order of the
// machine.
std::string EncodeWav(const AudioClip& clip) {
  std::string out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.Samples.size() * 2);
  out += "RIFF";
  // The size after this field: 4 bytes for "WAVE", 24 for the format chunk with its header, 8 for
  // the data header, then the samples.
  u32(36 + dataBytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(clip.SampleRate));
  // Bytes per second: 44100 samples of 2 bytes make 88200. The next two fields are bytes per
  // sample frame and bits per sample.
  u32(static_cast<std::uint32_t>(clip.SampleRate) * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(dataBytes);
  for (std::int16_t s : clip.Samples) u16(static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace platform::render
