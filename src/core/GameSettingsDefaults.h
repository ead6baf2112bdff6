#pragma once
// The game's configuration values in one place: what the scene builder puts on the settings object and
// on the computer players' name generator.
class MavoGameSettings;
class NonHumanPlayerInfoGenerator;

void FillDefaultGameSettings(MavoGameSettings& settings);
// The computer players' names and their decorations.
void FillDefaultNonHumanPlayerInfo(NonHumanPlayerInfoGenerator& generator);
