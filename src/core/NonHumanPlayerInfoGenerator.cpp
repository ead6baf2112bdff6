/*
 * Draws names and pictures for computer players and guests. Lookups in the configured lists go
 * through one helper that turns an empty list into a logged error and an empty text. A decorated
 * name passes through a fixed chain of chances, each step working on the text the previous one
 * left.
 */
#include "core/NonHumanPlayerInfoGenerator.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/base/Log.h"

namespace {

// Returns a reference, hence the static empty text, which outlives the call. Range's upper bound
// is exclusive, so the list size gives indexes 0 to size - 1.
const std::string& Pick(const std::vector<std::string>& list, platform::IRandomSource& random, const char* what) {
  static const std::string empty;
  if (list.empty()) {
    platform::Log::Error("NonHumanPlayerInfoGenerator: the list of ", what, " is empty");
    return empty;
  }
  return list[static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())))];
}

std::string LowerInvariant(const std::string& text) {
  std::string out;
  icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

// Puts the name into every "{0}" of the decoration; a decoration without one is used as is.
std::string Decorate(const std::string& decoration, const std::string& name) {
  // The search moves on through the decoration, not the result, so a "{0}" inside the name itself
  // is left alone.
  std::string result;
  std::size_t from = 0;
  for (std::size_t at; (at = decoration.find("{0}", from)) != std::string::npos; from = at + 3)
    result.append(decoration, from, at - from).append(name);
  return result.append(decoration, from, std::string::npos);
}

}  // namespace

std::string NonHumanPlayerInfoGenerator::GetAIName(GenderName gender) const {
  return GetAIName(gender, platform::CurrentRandom());
}

std::string NonHumanPlayerInfoGenerator::GetAIName(GenderName gender, platform::IRandomSource& random) const {
  const bool female = gender == GenderName::Female;
  const auto& ordinary = female ? FemaleAINames : MaleAINames;
  if (!DecorateNames) return Pick(ordinary, random, "computer-player names");

  // About one name in a thousand is special and skips the later steps.
  if (random.Value01() <= 0.001f) return Pick(female ? SpecialFemaleAINames : SpecialMaleAINames, random, "special names");
  std::string name = Pick(ordinary, random, "computer-player names");
  if (random.Value01() < 0.4f) name = LowerInvariant(name);
  // One ordinary name in a hundred gets a number, and a tenth of those a dot first, as in
  // "Name.57".
  if (random.Value01() < 0.01f) {
    if (random.Value01() < 0.1f) name += ".";
    name += std::to_string(random.Range(12, 1993));
  }
  // The chance is drawn before the list is tested, so it takes one value from the source even
  // without decorations.
  if (random.Value01() < 0.025f && !NameDecorations.empty())
    return Decorate(Pick(NameDecorations, random, "name decorations"), name);
  return name;
}

const std::vector<std::string>& NonHumanPlayerInfoGenerator::AvatarList(GenderName gender) const {
  switch (gender) {
    case GenderName::Male: return MaleAvatarURLs;
    case GenderName::Female: return FemaleAvatarURLs;
    case GenderName::Any: break;
  }
  return platform::CurrentRandom().Value01() < 0.5f ? MaleAvatarURLs : FemaleAvatarURLs;
}

std::string NonHumanPlayerInfoGenerator::GetRandomAvatar(GenderName gender) const {
  return Pick(AvatarList(gender), platform::CurrentRandom(), "avatar addresses");
}

std::string NonHumanPlayerInfoGenerator::GetRandomAvatar(GenderName gender, platform::IRandomSource& random) const {
  return Pick(AvatarList(gender), random, "avatar addresses");
}

std::string NonHumanPlayerInfoGenerator::GetGuestName() const {
  platform::IRandomSource& random = platform::CurrentRandom();
  std::string name = "G_";
  // Digits are drawn singly, which keeps leading zeros: "G_004217" is possible.
  for (int i = 0; i < 6; ++i) name.push_back(static_cast<char>('0' + random.Range(0, 10)));
  return name;
}

std::vector<std::string> NonHumanPlayerInfoGenerator::AllAvatarURLs() const {
  std::vector<std::string> all = MaleAvatarURLs;
  all.insert(all.end(), FemaleAvatarURLs.begin(), FemaleAvatarURLs.end());
  return all;
}
