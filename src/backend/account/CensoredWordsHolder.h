#pragma once
// Where the censored-word list goes: the player-name utility keeps it (in local storage) and replaces
// offensive names with it. The backend facade only asks whether a list is held and hands a new one over.
#include <string>
#include <vector>

class CensoredWordsHolder {
public:
  virtual ~CensoredWordsHolder() = default;
  virtual bool HasCensoredWordsArray() const = 0;
  virtual void SetCensoredWordsArray(std::vector<std::string> words) = 0;
};
