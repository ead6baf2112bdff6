#pragma once
// The game's configuration values in one place: what the scene builder puts on the settings object.
class MavoGameSettings;

void FillDefaultGameSettings(MavoGameSettings& settings);
