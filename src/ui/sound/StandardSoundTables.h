#pragma once
// The sound service's scene data: every sound and click of the enumerations bound to the audio port's
// clip of the same name, and which sounds hold others back (below, as a table).
namespace platform::render {
class AudioPort;
}
class MavoSoundMaster;

void FillStandardSoundTables(MavoSoundMaster& sounds, platform::render::AudioPort& audio);
