/*
 * Checks hashing and random strings, weighted and curve-based draws, computer player names, and
 * the conversion between XP and levels. Randomness is made repeatable in two ways: a ScopedRandom
 * puts a source in place for the calls within its scope, and some overloads take the source as an
 * argument. Scripted raw values steer a call into one chosen branch, while seeded sources serve
 * the checks over many draws. The two fixtures build their components in a headless scene and fill
 * the lists before each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>

#include "core/Hasher.h"
#include "core/NonHumanPlayerInfoGenerator.h"
#include "core/RandomHelper.h"
#include "core/XPToLevelConverter.h"
#include "platform/base/Log.h"
#include "platform/crypto/RandomSource.h"
#include "platform/crypto/Sha256.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"

namespace {

// Replays fixed draws: Value01 maps the raw 64 bits to [0, 1], so the raw values are chosen for the draw.
class ScriptedRandom : public platform::IRandomSource {
public:
  explicit ScriptedRandom(std::vector<std::uint64_t> values) : _values(std::move(values)) {}
  // Wraps round at the end of the list, so a single value answers every draw. An empty list gives
  // 0 and never reaches the modulo by zero.
  std::uint64_t NextU64() override { return _values.empty() ? 0 : _values[_next++ % _values.size()]; }

private:
  std::vector<std::uint64_t> _values;
  std::size_t _next = 0;
};

TEST(HasherTest, HashIsTheStandardDigestInLowerCaseHex) {
  EXPECT_EQ(Hasher::Hash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hasher::Hash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string hebrew = Hasher::Hash("שלום");
  // The escaped bytes spell the same four letters in UTF-8, two bytes each, so a match shows that
  // the digest is taken over UTF-8 bytes.
  EXPECT_EQ(hebrew, platform::Sha256Hex("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"));
  EXPECT_EQ(hebrew.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(HasherTest, RandomStringsUseTheAlphabetAndRefuseNonPositiveLengths) {
  EXPECT_EQ(Hasher::Alphabet.size(), 64u);
  EXPECT_EQ(Hasher::Alphabet.find('W'), std::string::npos);
  // 15, 16 and 17 lie around a power of two, where a generator that fills blocks would slip by
  // one.
  for (int length : {1, 15, 16, 17, 200}) {
    const std::string text = Hasher::GenerateRandomString(length);
    EXPECT_EQ(static_cast<int>(text.size()), length);
    EXPECT_EQ(text.find_first_not_of(Hasher::Alphabet), std::string::npos) << text;
  }
  for (int length : {0, -5}) {
    try {
      Hasher::GenerateRandomString(length);
      // Reached only when nothing was thrown; without it a silently accepted length would pass.
      ADD_FAILURE() << length;
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "Expected nonce to have positive length");
    }
  }
}

TEST(RandomHelperTest, WeightedChoiceAtTheEdges) {
  EXPECT_EQ(RandomHelper::GetRandomChoiceByPercentage({}), -1);
  struct Case {
    std::vector<std::int32_t> weights;
    std::uint64_t raw;  // 0 draws 0.0, ~0 draws 1.0
    std::int32_t expected;
  };
  // Integer halves: half draws about 0.5 and justAboveHalf about 0.501, one on each side of the
  // border between two equal weights.
  const std::uint64_t zero = 0, one = ~0ull, half = one / 2, justAboveHalf = one / 2 + (one / 1000);
  // The results fit a running total that is compared inclusively with draw times sum. With {1, 1}
  // a draw of 0.5 gives 1.0, which the first total already reaches, so index 0 wins; 0.501 gives
  // 1.002 and index 1. The same rule lets a draw of 0.0 pick index 0 although its weight is 0.
  const Case cases[] = {
      {{0, 0, 5}, zero, 0}, {{0, 0, 5}, half, 2}, {{0, 0, 5}, one, 2}, {{1, 1}, half, 0},
      {{1, 1}, justAboveHalf, 1}, {{0, 0}, half, 0}, {{3}, one, 0},
  };
  for (const Case& c : cases) {
    // A new source for each case, so that every case starts at its own raw value.
    platform::ScopedRandom scoped(std::make_shared<ScriptedRandom>(std::vector<std::uint64_t>{c.raw}));
    EXPECT_EQ(RandomHelper::GetRandomChoiceByPercentage(c.weights), c.expected) << c.weights.size() << " " << c.raw;
  }
}

TEST(RandomHelperTest, SeededWeightedChoiceFollowsTheWeights) {
  platform::ScopedRandom scoped(1234);
  int counts[3] = {};
  for (int i = 0; i < 10000; ++i) ++counts[RandomHelper::GetRandomChoiceByPercentage({10, 30, 60})];
  // The weights add up to 100, so 10,000 draws should give 1000, 3000 and 6000. The standard
  // deviations are about 30, 46 and 49, which makes each tolerance at least five of them wide.
  EXPECT_NEAR(counts[0], 1000, 150);
  EXPECT_NEAR(counts[1], 3000, 250);
  EXPECT_NEAR(counts[2], 6000, 250);
}

TEST(RandomHelperTest, CurveSamples) {
  platform::HeadlessRunner runner;
  RandomHelper& helper = runner.GetScene().CreateObject("Random").AddComponent<RandomHelper>();
  // A straight line makes the samples easy to work out: a draw of 1.0 reads 0.8, which the range
  // 10 to 20 turns into 10 + 0.8 * 10 = 18. The reverse form reads 0.2, hence 12.
  helper.RandomBellCurve = platform::Curve::Linear(0, 0.2f, 1, 0.8f);
  platform::ScopedRandom scoped(std::make_shared<ScriptedRandom>(std::vector<std::uint64_t>{~0ull}));
  EXPECT_FLOAT_EQ(helper.GetRandomPositionOnBellCurve(), 0.8f);
  EXPECT_FLOAT_EQ(helper.GetRandomPositionOnBellCurve(10, 20), 18.0f);
  EXPECT_FLOAT_EQ(helper.GetRandomPositionOnReverseBellCurve(), 0.2f);
  EXPECT_FLOAT_EQ(helper.GetRandomPositionOnReverseBellCurve(10, 20), 12.0f);
}

// Gives every test its own generator with lists short enough to name each possible result. The
// scene inside runner owns the component, so names is valid only as long as runner lives.
class NameGeneratorTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::Log::SetStderrEnabled(false);
    names = &runner.GetScene().CreateObject("Names").AddComponent<NonHumanPlayerInfoGenerator>();
    names->MaleAINames = {"Avi", "Ben"};
    names->FemaleAINames = {"Dana", "Eden"};
    names->SpecialMaleAINames = {"KING"};
    names->SpecialFemaleAINames = {"QUEEN"};
    names->NameDecorations = {"~{0}~"};
    names->MaleAvatarURLs = {"m1", "m2"};
    names->FemaleAvatarURLs = {"f1"};
  }
  platform::HeadlessRunner runner;
  NonHumanPlayerInfoGenerator* names = nullptr;
};

TEST_F(NameGeneratorTest, DecorationsFollowTheirDraws) {
  // Draw 1.0 every time: never special, never lower-cased, no number, no decoration.
  {
    platform::ScopedRandom scoped(std::make_shared<ScriptedRandom>(std::vector<std::uint64_t>{~0ull}));
    const std::string name = names->GetAIName(NonHumanPlayerInfoGenerator::GenderName::Female);
    EXPECT_TRUE(name == "Dana" || name == "Eden") << name;
  }
  // Draw 0.0 every time: the first draw picks a special name, undecorated.
  {
    platform::ScopedRandom scoped(std::make_shared<ScriptedRandom>(std::vector<std::uint64_t>{0}));
    EXPECT_EQ(names->GetAIName(NonHumanPlayerInfoGenerator::GenderName::Male), "KING");
    EXPECT_EQ(names->GetAIName(NonHumanPlayerInfoGenerator::GenderName::Female), "QUEEN");
  }
  // Many seeded names: every one is built from the lists and the documented decorations.
  platform::ScopedRandom seeded(99);
  std::set<std::string> seen;
  for (int i = 0; i < 5000; ++i) seen.insert(names->GetAIName(NonHumanPlayerInfoGenerator::GenderName::Male));
  // Lower-casing is a matter of chance, so both forms of Avi must turn up among the 5000 names.
  // KING is accepted below but not demanded, since special names are rare.
  EXPECT_TRUE(seen.count("Avi") && seen.count("avi") && seen.count("Ben"));
  for (const std::string& name : seen) {
    const bool plain = name == "Avi" || name == "Ben" || name == "avi" || name == "ben" || name == "KING";
    // The cast matters because isdigit is undefined for negative char values, which bytes outside
    // ASCII can have.
    const bool decorated = name.front() == '~' || isdigit(static_cast<unsigned char>(name.back()));
    EXPECT_TRUE(plain || decorated) << name;
  }
  names->DecorateNames = false;
  for (int i = 0; i < 100; ++i) {
    const std::string name = names->GetAIName(NonHumanPlayerInfoGenerator::GenderName::Any);
    EXPECT_TRUE(name == "Avi" || name == "Ben") << "Any takes the male lists: " << name;
  }
}

// The raw value whose uniform draw in [0, 1] is p.
std::uint64_t Draw(float p) { return static_cast<std::uint64_t>(p * static_cast<float>((1u << 24) - 1)) << 40; }
// The raw value that picks index i of n.
std::uint64_t Pick(int i, int n) {
  // Takes the middle of slice i when the 64-bit range is cut into n equal parts, which keeps the
  // pick away from rounding at the borders. Pick(1, 2) is 3/4 of the range. The shift by 64 needs
  // the 128-bit type.
  return static_cast<std::uint64_t>(((static_cast<unsigned __int128>(2 * i + 1)) << 64) / (2 * static_cast<unsigned>(n)));
}

TEST_F(NameGeneratorTest, TheSeededFormAppliesTheWholeRule) {
  names->NameDecorations = {"~{0}~", "<{0}>"};
  // Both ends count: 12 to 1992 makes 1981 numbers, so index 0 is 12 and index 1980 is 1992.
  constexpr int kNumbers = 1992 - 12 + 1;
  struct Case {
    const char* name;
    std::vector<std::uint64_t> draws;  // special?, name, lower?, number?, [dot?, number,] decoration?, [which]
    std::string expected;
  };
  // The order of the draws is part of what is checked, because a bracketed draw is taken only when
  // the one before it said yes. In "everything", 0.5 is not special, Avi is picked, 0.1
  // lower-cases it, 0.005 asks for a number, 0.05 puts a dot before it, index 0 gives 12, 0.01
  // asks for a decoration and index 0 wraps the whole as "~avi.12~".
  const Case cases[] = {
      {"special", {Draw(0.0005f), Pick(0, 1)}, "KING"},
      {"plain", {Draw(0.5f), Pick(1, 2), Draw(0.9f), Draw(0.9f), Draw(0.9f)}, "Ben"},
      {"lower case", {Draw(0.5f), Pick(0, 2), Draw(0.1f), Draw(0.9f), Draw(0.9f)}, "avi"},
      {"number after a dot", {Draw(0.5f), Pick(1, 2), Draw(0.9f), Draw(0.005f), Draw(0.05f), Pick(kNumbers - 1, kNumbers), Draw(0.9f)},
       "Ben.1992"},
      {"number", {Draw(0.5f), Pick(1, 2), Draw(0.9f), Draw(0.005f), Draw(0.5f), Pick(0, kNumbers), Draw(0.9f)}, "Ben12"},
      {"decorated", {Draw(0.5f), Pick(0, 2), Draw(0.9f), Draw(0.9f), Draw(0.01f), Pick(1, 2)}, "<Avi>"},
      {"everything", {Draw(0.5f), Pick(0, 2), Draw(0.1f), Draw(0.005f), Draw(0.05f), Pick(0, kNumbers), Draw(0.01f), Pick(0, 2)},
       "~avi.12~"},
  };
  for (const Case& c : cases) {
    // The source wraps round, so a call that draws more often than scripted gets the first value
    // again instead of an error; only the resulting name can show it.
    ScriptedRandom random(c.draws);
    EXPECT_EQ(names->GetAIName(NonHumanPlayerInfoGenerator::GenderName::Male, random), c.expected) << c.name;
  }
  names->DecorateNames = false;
  // With decoration off the first draw already picks the name, without asking for a special one.
  // The 0.0 behind it would switch an effect on if one were still drawn for.
  ScriptedRandom plain({Pick(1, 2), Draw(0.0f)});
  EXPECT_EQ(names->GetAIName(NonHumanPlayerInfoGenerator::GenderName::Female, plain), "Eden");
}

TEST_F(NameGeneratorTest, SeededOverloadsAreRepeatable) {
  // Equal seeds stay in step only if both calls use up the same number of draws, which is why
  // names and avatars are drawn in turn.
  platform::SeededRandom a(7), b(7);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(names->GetAIName(NonHumanPlayerInfoGenerator::GenderName::Female, a),
              names->GetAIName(NonHumanPlayerInfoGenerator::GenderName::Female, b));
    EXPECT_EQ(names->GetRandomAvatar(NonHumanPlayerInfoGenerator::GenderName::Male, a),
              names->GetRandomAvatar(NonHumanPlayerInfoGenerator::GenderName::Male, b));
  }
  EXPECT_EQ(names->GetRandomAvatar(NonHumanPlayerInfoGenerator::GenderName::Female), "f1");
  EXPECT_EQ(names->AllAvatarURLs(), (std::vector<std::string>{"m1", "m2", "f1"}));
}

TEST_F(NameGeneratorTest, GuestNamesAndEmptyLists) {
  platform::ScopedRandom seeded(5);
  for (int i = 0; i < 50; ++i) {
    const std::string guest = names->GetGuestName();
    // The prefix takes two characters, which leaves exactly six digits.
    ASSERT_EQ(guest.size(), 8u);
    EXPECT_EQ(guest.substr(0, 2), "G_");
    EXPECT_EQ(guest.find_first_not_of("0123456789", 2), std::string::npos) << guest;
  }
  names->MaleAINames.clear();
  // Keeps special names and decorations from hiding the empty result.
  names->DecorateNames = false;
  platform::LogCapture log;
  EXPECT_EQ(names->GetAIName(NonHumanPlayerInfoGenerator::GenderName::Male), "");
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "is empty"));
}

// Puts both converters on one object with the same table, so their results may differ only beyond
// the last entry: a further level costs 500000 XP in one and 5000 in the other.
class XPTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::Log::SetStderrEnabled(false);
    platform::GameObject& object = runner.GetScene().CreateObject("XP");
    base = &object.AddComponent<XPToLevelConverter>();
    mavo = &object.AddComponent<MavoXPToLevelConverter>();
    base->Levels = mavo->Levels = {100, 300, 600};
  }
  platform::HeadlessRunner runner;
  XPToLevelConverter* base = nullptr;
  MavoXPToLevelConverter* mavo = nullptr;
};

TEST_F(XPTest, LevelsFromTheTableAndBeyond) {
  // The level is 1 plus the entries reached plus the part of the way to the next. For 200 XP one
  // entry is reached and (200 - 100) / (300 - 100) is 0.5, giving 2.5.
  const std::pair<int, float> table[] = {{0, 1.0f}, {50, 1.5f}, {100, 2.0f}, {200, 2.5f}, {600, 4.0f}};
  for (auto [xp, level] : table) {
    EXPECT_FLOAT_EQ(base->GetLevelFromXP(xp), level) << xp;
    EXPECT_FLOAT_EQ(mavo->GetLevelFromXP(xp), level) << xp;
  }
  EXPECT_LT(base->GetLevelFromXP(599), 4.0f);
  EXPECT_GT(base->GetLevelFromXP(599), 3.99f);
  EXPECT_FLOAT_EQ(base->GetLevelFromXP(600 + 500000), 5.0f);
  EXPECT_FLOAT_EQ(mavo->GetLevelFromXP(600 + 5000), 5.0f);
  // 100 XP past the table is 100 / 5000 of a level, added to 4.
  EXPECT_NEAR(mavo->GetLevelFromXP(700), 4.02f, 1e-5);

  // The argument is an index into the table, not the level as GetLevelFromXP counts it: index 0
  // returns 100 XP, which that method reports as level 2.
  EXPECT_FLOAT_EQ(base->GetXPFromLevel(0), 100.0f);
  EXPECT_FLOAT_EQ(base->GetXPFromLevel(2), 600.0f);
  EXPECT_FLOAT_EQ(base->GetXPFromLevel(3), 600.0f + 500000);
  EXPECT_FLOAT_EQ(base->GetXPFromLevel(4), 600.0f + 2 * 500000);
  EXPECT_FLOAT_EQ(mavo->GetXPFromLevel(3), 600.0f + 5000);
  EXPECT_FLOAT_EQ(mavo->GetXPFromLevel(4), 600.0f + 2 * 5000);
}

TEST_F(XPTest, ExtremesStaySafe) {
  // 64-bit products: far beyond the table the result keeps growing instead of wrapping.
  EXPECT_GT(base->GetXPFromLevel(INT32_MAX), 1e15f);
  EXPECT_GT(base->GetLevelFromXP(INT32_MAX), 4.0f);
  EXPECT_FLOAT_EQ(base->GetXPFromLevel(-1), 0.0f);
  EXPECT_FLOAT_EQ(base->GetXPFromLevel(INT32_MIN), 0.0f);
  EXPECT_LT(base->GetLevelFromXP(-50), 1.0f);

  // An empty table is reported by Init, yet lookups still answer: level 1 for any XP and 0 XP for
  // any level.
  base->Levels.clear();
  platform::LogCapture log;
  base->Init();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "empty"));
  EXPECT_FLOAT_EQ(base->GetLevelFromXP(1234), 1.0f);
  EXPECT_FLOAT_EQ(base->GetXPFromLevel(3), 0.0f);
  EXPECT_EQ(XPToLevelConverter::Instance, base);
  // Equal neighbours leave a band of zero width, which interpolation must not turn into an
  // infinite or undefined level.
  base->Levels = {100, 100};
  base->Init();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "not strictly ascending"));
  EXPECT_TRUE(std::isfinite(base->GetLevelFromXP(99)));
}

}  // namespace
