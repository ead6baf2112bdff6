/*
 * Adds the game's own sounds to the base service's tables, after the base Init, which would
 * otherwise clear them.
 */
#include "ui/sound/MavoSoundMaster.h"

void MavoSoundMaster::Init() {
  SoundMaster::Init();
  for (const MavoSoundByEnum& sound : MavoSounds) AddClip(sound.EnumInst, sound.AudioClipInst);
  for (const MavoCreateDelaySound& sound : MavoSoundsEnforcingDelay)
    AddDelayCreator(sound.SoundNameInst, sound.SoundMinimumDuration);
  for (MavoSoundName sound : MavoSoundsObeyingDelay) AddDelayObeyer(sound);
}
