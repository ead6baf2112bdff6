/*
 * Plays sounds and button clicks, and can hold back chosen sounds until another one has had its
 * minimum time. Init fills the lookup tables and publishes this object as the current instance.
 * PlaySound either plays at once and sets _delayedPlayTime, or stores the request for the
 * PlaySoundsObeyingDelay routine, which waits for that time. Clicks take a separate path that
 * ignores the delay.
 */
#include "ui/sound/SoundMaster.h"

#include <algorithm>

#include "core/BaseGameSettings.h"
#include "platform/base/Log.h"
#include "platform/engine/Engine.h"
#include "platform/phone/Vibration.h"

using platform::render::AudioSource;

void SoundMaster::Init() {
  // Muting works in two places: this handler sets the volumes to 0, and the play methods start
  // nothing new while SoundsOn is false.
  if (BaseGameSettings::Instance)
    _soundToggle = BaseGameSettings::Instance->ESoundToggleChanged.Attach([this](bool on) {
      const float volume = on ? 1.0f : 0.0f;
      if (AudioSourceRef) AudioSourceRef->SetVolume(AudioSource::Sounds, volume);
      if (ClickAudioSourceRef) ClickAudioSourceRef->SetVolume(AudioSource::Clicks, volume);
    });
  _instance = this;
  ISoundPlayer::Instance = this;
  // Emptied first, so a second Init does not report its own earlier entries as duplicates.
  _soundsByEnum.clear();
  _soundsCreatingDelay.clear();
  _soundsObeyingDelay.clear();
  _delayedPlayTime = 0;
  _delayedSoundToPlay.reset();
  _waitingForDelay = false;
  for (const SoundReferenceObject& sound : Sounds) AddClip(sound.SoundNameInst, sound.AudioClipInst);
  for (const CreateDelaySound& sound : SoundsEnforcingDelay) AddDelayCreator(sound.SoundNameInst, sound.SoundMinimumDuration);
  for (SoundName sound : SoundsObeyingDelay) AddDelayObeyer(sound);
}

// If the flag stayed true with no routine running, PlaySound would only store later delayed sounds
// and start nothing to play them.
void SoundMaster::OnDisable() { _waitingForDelay = false; }

void SoundMaster::OnDestroy() {
  // Cleared only while they still point here, so destroying an old service does not remove a newer
  // one.
  if (_instance == this) _instance = nullptr;
  if (ISoundPlayer::Instance == this) ISoundPlayer::Instance = nullptr;
}

void SoundMaster::AddClip(SoundKey key, ClipId clip) {
  if (!_soundsByEnum.emplace(key, clip).second)
    platform::Log::Error("!@! sound ", key.Value, " has two clips; the first is kept");
}

void SoundMaster::AddDelayCreator(SoundKey key, float minimumDuration) {
  if (!_soundsCreatingDelay.emplace(key, minimumDuration).second)
    platform::Log::Error("!@! sound ", key.Value, " creates a delay twice; the first is kept");
}

void SoundMaster::AddDelayObeyer(SoundKey key) {
  if (std::find(_soundsObeyingDelay.begin(), _soundsObeyingDelay.end(), key) != _soundsObeyingDelay.end())
    platform::Log::Error("!@! sound ", key.Value, " obeys the delay twice; listed once");
  else
    _soundsObeyingDelay.push_back(key);
}

// Without settings, sounds count as on.
bool SoundMaster::SoundsOn() { return !BaseGameSettings::Instance || BaseGameSettings::Instance->SoundsOn(); }

void SoundMaster::PlaySound(SoundKey soundName) {
  SoundMaster* self = _instance;
  if (!self) return;
  if (std::find(_soundsObeyingDelay.begin(), _soundsObeyingDelay.end(), soundName) != _soundsObeyingDelay.end()) {
    // There is one pending slot: if A and then B are requested during a wait, only B is played.
    _delayedSoundToPlay = soundName;
    if (_waitingForDelay) return;  // the waiting routine plays the newest pending sound
    if (self->IsActiveAndEnabled())
      self->StartRoutine(self->PlaySoundsObeyingDelay());
    else
      platform::Log::Warning("!@! sound service inactive; a delayed sound is dropped");
    return;
  }
  // Every other sound sets the delay's end: a delay-creating one starts a delay, any other ends it.
  const auto creator = _soundsCreatingDelay.find(soundName);
  // A creating sound with a minimum of 1.5 played at time 10 sets the end to 11.5, so an obeying
  // sound requested at 10.5 waits for the first frame at or after 11.5. An ordinary sound at 11
  // sets the end to 0 and releases it on the next check.
  _delayedPlayTime = creator != _soundsCreatingDelay.end()
                         ? self->GetEngine().GetClock().Time() + creator->second
                         : 0;
  PlaySoundImplementation(soundName);
}

void SoundMaster::PlaySoundImplementation(SoundKey soundName) {
  SoundMaster* self = _instance;
  if (!self || !self->AudioSourceRef || !SoundsOn()) return;
  const auto clip = _soundsByEnum.find(soundName);
  if (clip != _soundsByEnum.end()) self->AudioSourceRef->PlayOneShot(AudioSource::Sounds, clip->second);
}

// Marked as waiting at once, so requests in the same frame leave one routine to play the newest.
platform::Routine SoundMaster::PlaySoundsObeyingDelay() {
  _waitingForDelay = true;
  co_await platform::NextFrame{};
  // The loop reads _delayedPlayTime anew in each frame, so a creating sound played during the wait
  // can lengthen it.
  const platform::Clock& clock = GetEngine().GetClock();
  while (clock.Time() < _delayedPlayTime) co_await platform::NextFrame{};
  _waitingForDelay = false;
  // Empties the slot so that the sound is not played again. It skips PlaySound, which would find
  // the sound in the obeying list and queue it once more.
  if (std::optional<SoundKey> pending = std::exchange(_delayedSoundToPlay, std::nullopt))
    PlaySoundImplementation(*pending);
}

void SoundMaster::PlayClick(ButtonClickType type) {
  SoundMaster* self = _instance;
  if (!self || !self->ClickAudioSourceRef || !SoundsOn()) return;
  // The loop does not stop at a match, so several entries for one click type all play.
  for (const ClickSoundReferenceObject& click : self->ClickSounds)
    if (click.SoundNameInst == type) self->ClickAudioSourceRef->PlayOneShot(AudioSource::Clicks, click.AudioClipInst);
}

void SoundMaster::Vibrate() {
  // Vibrates when there are no settings, the same default as for sounds.
  if (!BaseGameSettings::Instance || BaseGameSettings::Instance->VibrateOn()) platform::Vibration::Vibrate();
}
