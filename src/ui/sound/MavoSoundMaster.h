#pragma once
// The card game's sound service: the framework's tables plus the game's own sounds, looked up apart
// from the framework's (a game sound and a framework sound with the same number are different sounds).
#include <cstdint>
#include <vector>

#include "ui/sound/SoundMaster.h"

class MavoSoundMaster : public SoundMaster {
public:
  enum class MavoSoundName : std::int32_t {
    SwitchDirection = 0, SkipTurn = 1, SwitchColor = 2, TwoPlusActivated = 3, TwoCardsTaken = 4, EndTurn = 5,
    LastCard = 6, PlayerTurn = 7, TournamentWin = 8, TournamentLose = 9, TournamentHighScore = 10,
    ScoreBubblesToCenter = 11, ScoreBubblesToUser = 12, PointsToProfileStrip = 13
  };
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
