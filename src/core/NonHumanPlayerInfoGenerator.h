#pragma once
// Names and avatar pictures for computer players, guests and replacement identities.
#include <string>
#include <vector>

#include "core/EnumNames.h"
#include "platform/crypto/RandomSource.h"
#include "platform/engine/Component.h"

class NonHumanPlayerInfoGenerator : public platform::Component {
public:
  enum class GenderName { Female = 0, Male = 1, Any = 2 };

  // Scene data.
  bool DecorateNames = true;
  std::vector<std::string> MaleAvatarURLs, FemaleAvatarURLs;
  std::vector<std::string> MaleAINames, FemaleAINames;
  std::vector<std::string> SpecialMaleAINames, SpecialFemaleAINames;
  std::vector<std::string> NameDecorations;  // each a format with one "{0}" for the name

  // Female takes the female lists, any other value the male lists. Empty text for an empty list. With
  // DecorateNames: now and then a special name, a lower-cased name, a number after it, a decoration
  // around it. Every draw comes from `random` (the shared source in the first form).
  std::string GetAIName(GenderName gender) const;
  std::string GetAIName(GenderName gender, platform::IRandomSource& random) const;

  std::string GetRandomAvatar(GenderName gender) const;
  // The entry comes from `random`; the coin flip of Any always uses the shared source.
  std::string GetRandomAvatar(GenderName gender, platform::IRandomSource& random) const;

  // "G_" and six random digits.
  std::string GetGuestName() const;

  // All male addresses followed by all female ones.
  std::vector<std::string> AllAvatarURLs() const;

private:
  const std::vector<std::string>& AvatarList(GenderName gender) const;
};

template <> struct EnumNames<NonHumanPlayerInfoGenerator::GenderName> {
  using T = NonHumanPlayerInfoGenerator::GenderName;
  static constexpr EnumMember<T> Members[] = {{T::Female, "Female"}, {T::Male, "Male"}, {T::Any, "Any"}};
};
