#pragma once
// Records that are saved or handed over as a list of JSON texts (game state, player).
#include <string>
#include <vector>

class ISerializableToString {
public:
  virtual ~ISerializableToString() = default;
  virtual std::vector<std::string> SerializeToStr() const = 0;
  virtual void DeserializeFromStr(const std::vector<std::string>& texts) = 0;
};
