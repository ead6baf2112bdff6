#pragma once
// Records that travel in the short-key dictionary form (game state, player, request, card).
#include "game/SerializedDictionary.h"

class ISerializableToDict {
public:
  virtual ~ISerializableToDict() = default;
  virtual void Serialize(SerializedDictionary& dictionary) const = 0;
  // False when the dictionary holds no such record; GameDataError when it holds a malformed one.
  virtual bool Deserialize(const SerializedDictionary& dictionary) = 0;
};
