/*
 * Chooses the name and picture to show for a player, swapping both for generated ones when the
 * name contains a censored word. The replacement happens only if the caller asks for it and a
 * generator can be reached; otherwise the player's own data is used. The word list lives as JSON
 * text in the local storage settings and is read and parsed again for each check that gets that
 * far. Name and picture are requested separately, yet agree on gender because both calls seed from
 * the same name and draw the gender first.
 */
#include "ui/screens/PlayerNameUtility.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cstdint>

#include "core/BaseLocalStorage.h"
#include "core/Hasher.h"
#include "core/NonHumanPlayerInfoGenerator.h"
#include "game/SerializableList.h"
#include "platform/base/Log.h"
#include "platform/crypto/RandomSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/json/JsonRecord.h"
#include "ui/widgets/RTLHelper.h"

BaseLocalStorage* PlayerNameUtility::LocalStorageRef = nullptr;
NonHumanPlayerInfoGenerator* PlayerNameUtility::NonHumanPlayerInfoGeneratorRef = nullptr;
platform::Weak<BaseLocalStorage> PlayerNameUtility::_foundStorage;
platform::Weak<NonHumanPlayerInfoGenerator> PlayerNameUtility::_foundGenerator;

namespace {

using Gender = NonHumanPlayerInfoGenerator::GenderName;

// Gives null when no engine is running, the object is absent or it lacks the component.
template <typename T> T* FindOnSceneObject(const char* objectName) {
  platform::Engine* engine = platform::Engine::Current();
  if (!engine) return nullptr;
  platform::GameObject* object = engine->GetScene().FindOrNull(objectName);
  return object ? object->GetComponent<T>() : nullptr;
}

// The root locale keeps matching independent of the device language; Turkish rules, for example,
// would lower "I" to a dotless letter.
std::string LowerInvariant(const std::string& text) {
  std::string out;
  icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
  return out;
}

// Seeded from the name, so a name always draws the same replacement.
platform::SeededRandom GeneratorFor(const std::string& name) {
  const std::string hash = Hasher::Hash(name);
  std::uint64_t seed = 0;
  // Sixteen hex digits fill the 64-bit seed exactly, so the hash must have at least 16 characters.
  std::from_chars(hash.data(), hash.data() + 16, seed, 16);
  return platform::SeededRandom(seed);
}

// 0 is male, 1 female.
Gender DrawGender(platform::IRandomSource& random) { return random.Range(0, 2) == 0 ? Gender::Male : Gender::Female; }

}  // namespace

BaseLocalStorage* PlayerNameUtility::Storage() {
  if (LocalStorageRef) return LocalStorageRef;
  // A failed lookup leaves the reference empty, so the next call searches the scene again.
  if (!_foundStorage) _foundStorage = FindOnSceneObject<BaseLocalStorage>("CoreSingletons");
  return _foundStorage.Get();
}

NonHumanPlayerInfoGenerator* PlayerNameUtility::Generator() {
  if (NonHumanPlayerInfoGeneratorRef) return NonHumanPlayerInfoGeneratorRef;
  if (!_foundGenerator) _foundGenerator = FindOnSceneObject<NonHumanPlayerInfoGenerator>("Utilities");
  return _foundGenerator.Get();
}

std::string PlayerNameUtility::GetPlayerName(bool shouldSanitizePlayer, const std::string& playerName) {
  NonHumanPlayerInfoGenerator* generator = Generator();
  if (!shouldSanitizePlayer || !generator || !IsDirtyName(playerName)) return RTLHelper::GetRTLString(playerName, false);
  platform::SeededRandom random = GeneratorFor(playerName);
  // Gender has to be the first draw here and in GetPlayerImage, or a name and its avatar could
  // differ in gender.
  const Gender gender = DrawGender(random);
  return generator->GetAIName(gender, random);
}

std::string PlayerNameUtility::GetPlayerImage(bool shouldSanitizePlayer, const std::string& playerName,
                                              const std::string& playerImageURL) {
  NonHumanPlayerInfoGenerator* generator = Generator();
  if (!shouldSanitizePlayer || !generator || !IsDirtyName(playerName)) return playerImageURL;
  platform::SeededRandom random = GeneratorFor(playerName);
  const Gender gender = DrawGender(random);
  return generator->GetRandomAvatar(gender, random);
}

// Matches anywhere inside the name: "bad" flags "Badger", lowered to "badger". Only the name is
// lowered, so listed words must already be lower case to match.
bool PlayerNameUtility::IsDirtyName(const std::string& playerName) {
  if (playerName.empty()) return false;
  std::optional<std::vector<std::string>> words = CensoredWordsArray();
  if (!words || words->empty()) return false;
  const std::string lowered = LowerInvariant(playerName);
  for (const std::string& word : *words)
    // An empty word would be found in every name.
    if (!word.empty() && lowered.find(word) != std::string::npos) return true;
  return false;
}

// No storage, no stored text and unparsable text all give nullopt, which IsDirtyName treats like
// an empty list.
std::optional<std::vector<std::string>> PlayerNameUtility::CensoredWordsArray() {
  BaseLocalStorage* storage = Storage();
  if (!storage) return std::nullopt;
  const std::string stored = storage->GetSetting<std::string>(CENSORED_WORDS_ARRAY_KEY, "");
  if (stored.empty()) return std::nullopt;
  SerializableList<std::string> wrapper;
  try {
    platform::OverwriteFromJsonText(stored, wrapper);
  } catch (const std::exception& error) {
    platform::Log::Warning("!@! Error with parsing censored words: ", error.what());
    return std::nullopt;
  }
  return std::move(wrapper.list);
}

// Replaces the whole stored list; without storage nothing is saved.
void PlayerNameUtility::SetCensoredWordsArray(const std::vector<std::string>& words) {
  BaseLocalStorage* storage = Storage();
  if (!storage) return;
  SerializableList<std::string> wrapper{words};
  storage->SetSetting<std::string>(CENSORED_WORDS_ARRAY_KEY, platform::ToJsonText(wrapper));
}
