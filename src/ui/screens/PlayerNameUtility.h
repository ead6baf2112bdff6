#pragma once
// Keeps offensive names off the screen: a name holding a censored word is replaced by a computer
// player's name and picture, the same replacement for the same name on every screen and in every game.
// The censored words live in local storage (the backend's settings reader writes them) and are read
// afresh at every check.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Weak.h"

class BaseLocalStorage;
class NonHumanPlayerInfoGenerator;

class PlayerNameUtility {
public:
  static constexpr const char* CENSORED_WORDS_ARRAY_KEY = "CensoredWordsArrayKey";

  // Set at start-up; when unset, found on the scene objects "CoreSingletons" and "Utilities" of the
  // running engine (and kept while they live).
  static BaseLocalStorage* LocalStorageRef;
  static NonHumanPlayerInfoGenerator* NonHumanPlayerInfoGeneratorRef;

  // The name shaped for right-to-left display, or a computer player's name when it must be sanitised.
  static std::string GetPlayerName(bool shouldSanitizePlayer, const std::string& playerName);
  // The picture address, or a computer player's avatar when the name must be sanitised.
  static std::string GetPlayerImage(bool shouldSanitizePlayer, const std::string& playerName,
                                    const std::string& playerImageURL);
  static bool IsDirtyName(const std::string& playerName);

  // None when nothing (or nothing readable) is stored.
  static std::optional<std::vector<std::string>> CensoredWordsArray();
  static void SetCensoredWordsArray(const std::vector<std::string>& words);

private:
  static BaseLocalStorage* Storage();
  static NonHumanPlayerInfoGenerator* Generator();

  static platform::Weak<BaseLocalStorage> _foundStorage;
  static platform::Weak<NonHumanPlayerInfoGenerator> _foundGenerator;
};
