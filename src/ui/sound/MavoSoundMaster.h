#pragma once
// The card game's sound service: the framework's tables plus the game's own sounds, looked up apart
// from the framework's (a game sound and a framework sound with the same number are different sounds).
#include <vector>

#include "ui/sound/SoundMaster.h"

class MavoSoundMaster : public SoundMaster {
public:
  // Declared on the sound port so the session and the table can name the game's sounds.
  using MavoSoundName = ISoundPlayer::MavoSoundName;
  struct MavoSoundByEnum {
    MavoSoundName EnumInst = MavoSoundName::SwitchDirection;
    ClipId AudioClipInst = platform::render::kNoClip;
  };
  struct MavoCreateDelaySound {
    MavoSoundName SoundNameInst = MavoSoundName::SwitchDirection;
    float SoundMinimumDuration = 0;
  };

  // Scene data.
  std::vector<MavoSoundByEnum> MavoSounds;
  std::vector<MavoCreateDelaySound> MavoSoundsEnforcingDelay;
  std::vector<MavoSoundName> MavoSoundsObeyingDelay;

  void Init() override;
};
