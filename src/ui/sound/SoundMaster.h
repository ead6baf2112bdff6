#pragma once
// Plays every sound of the program and makes the device vibrate; callers use the three static
// operations. Named sounds play on the sounds source, clicks on the clicks source, both only while the
// player's sound preference is on. Timing rule: a delay-creating sound starts a minimum playing time
// during which delay-obeying sounds wait, one pending sound at a time (a newer request replaces it);
// any other sound ends the delay at once. Calls before Init play nothing.
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/render/AudioPort.h"
#include "session/ports/ISoundPlayer.h"
#include "ui/sound/SoundKey.h"

class SoundMaster : public platform::Component, public ISoundPlayer {
public:
  using ClipId = platform::render::ClipId;

  struct ClickSoundReferenceObject {
    ButtonClickType SoundNameInst = ButtonClickType::Neutral;
    ClipId AudioClipInst = platform::render::kNoClip;
  };
  struct SoundReferenceObject {
    SoundName SoundNameInst = SoundName::EndTurnV;
    ClipId AudioClipInst = platform::render::kNoClip;
  };
  struct CreateDelaySound {
    SoundName SoundNameInst = SoundName::EndTurnV;
    float SoundMinimumDuration = 0;
  };

  // Scene data. Both references are usually the one audio port; named sounds use its Sounds source and
  // clicks its Clicks source.
  platform::render::AudioPort* AudioSourceRef = nullptr;
  platform::render::AudioPort* ClickAudioSourceRef = nullptr;
  std::vector<ClickSoundReferenceObject> ClickSounds;
  std::vector<SoundReferenceObject> Sounds;
  std::vector<CreateDelaySound> SoundsEnforcingDelay;
  std::vector<SoundName> SoundsObeyingDelay;

  // Registers the instance, follows the sound preference (volume 1 or 0 on both sources) and builds the
  // tables. A sound listed twice in one table keeps its first entry (logged).
  virtual void Init();

  static void PlaySound(SoundKey soundName);
  // Every click record of the type, in list order.
  static void PlayClick(ButtonClickType type);
  static void Vibrate();

  static SoundMaster* Instance() { return _instance; }
  void PlayNamedSound(SoundName soundName) override { PlaySound(soundName); }
  // The game's sounds have clips once the game's subclass has added its tables.
  void PlayNamedSound(MavoSoundName soundName) override { PlaySound(soundName); }

protected:
  void OnDisable() override;  // the waiting routine stops with the component
  void OnDestroy() override;

  // Table builders for subclasses with sound enumerations of their own.
  static void AddClip(SoundKey key, ClipId clip);
  static void AddDelayCreator(SoundKey key, float minimumDuration);
  static void AddDelayObeyer(SoundKey key);

private:
  static void PlaySoundImplementation(SoundKey soundName);
  static bool SoundsOn();
  platform::Routine PlaySoundsObeyingDelay();

  static inline SoundMaster* _instance = nullptr;
  static inline std::unordered_map<SoundKey, ClipId> _soundsByEnum;
  static inline std::unordered_map<SoundKey, float> _soundsCreatingDelay;
  static inline std::vector<SoundKey> _soundsObeyingDelay;
  static inline double _delayedPlayTime = 0;
  static inline std::optional<SoundKey> _delayedSoundToPlay;
  static inline bool _waitingForDelay = false;

  EventSubscription _soundToggle;
};
