/*
 * Fills the public tables of a MavoSoundMaster: one record per named enumerator with the clip
 * found for it, then the lists of sounds that create or obey a delay. It has to run before the
 * service's Init, which builds its lookup tables from these lists.
 */
#include "ui/sound/StandardSoundTables.h"

#include <string>

#include "platform/render/AudioPort.h"
#include "ui/sound/SoundNames.h"

using SoundName = ISoundPlayer::SoundName;
using MavoSoundName = MavoSoundMaster::MavoSoundName;

void FillStandardSoundTables(MavoSoundMaster& s, platform::render::AudioPort& audio) {
  s.AudioSourceRef = &audio;
  s.ClickAudioSourceRef = &audio;
  // Emptied first because the loops below append; a second call would otherwise double every
  // record, and doubled click records would play twice.
  s.Sounds.clear();
  s.MavoSounds.clear();
  s.ClickSounds.clear();
  for (const auto& member : EnumNames<SoundName>::Members)
    s.Sounds.push_back({member.Value, audio.FindClip("Sound." + std::string(member.Name))});
  for (const auto& member : EnumNames<MavoSoundName>::Members)
    s.MavoSounds.push_back({member.Value, audio.FindClip("Mavo." + std::string(member.Name))});
  for (const auto& member : EnumNames<ISoundPlayer::ButtonClickType>::Members)
    s.ClickSounds.push_back({member.Value, audio.FindClip("Click." + std::string(member.Name))});

  // Sounds that must be heard whole: the turn sounds wait for them (seconds).
  s.SoundsEnforcingDelay = {
      //  sound                        minimum duration
      {SoundName::Deal,               1.0f},
      {SoundName::Win,                1.5f},
      {SoundName::Lose,               1.5f},
      {SoundName::FinalRound,         1.0f},
  };
  s.MavoSoundsEnforcingDelay = {
      {MavoSoundName::TwoCardsTaken,  0.6f},
  };
  // Example: Deal starts at 0 s and SwitchTurnPlayer is asked for at 0.4 s, so it waits until 1.0
  // s.
  s.SoundsObeyingDelay = {SoundName::SwitchTurnPlayer, SoundName::SwitchTurnEnemy};
  s.MavoSoundsObeyingDelay = {MavoSoundName::PlayerTurn};
}
