#pragma once
// A sound as the service's tables know it: a value of one of the sound enumerations together with that
// enumeration, so SoundName 7 and the game's sound 7 are different sounds.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <typeindex>

struct SoundKey {
  std::type_index Enumeration;
  std::int32_t Value;

  template <typename E>
    requires std::is_enum_v<E>
  SoundKey(E value)  // NOLINT: any sound enumeration converts
      : Enumeration(typeid(E)), Value(static_cast<std::int32_t>(value)) {}

  bool operator==(const SoundKey&) const = default;
};

template <> struct std::hash<SoundKey> {
  std::size_t operator()(const SoundKey& key) const noexcept {
    return std::hash<std::type_index>()(key.Enumeration) * 31 + static_cast<std::size_t>(key.Value);
  }
};
