// The flat dictionary type against std::map as the reference: the map behaviour the game relies on, kept
// through long seeded runs of inserts, overwrites and erases (which move entries and shift probe chains).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/SerializedDictionary.h"

namespace {

using Reference = std::map<std::string, std::optional<std::string>>;

std::string Numbered(std::string_view prefix, int k) {
  std::string text(prefix);
  text += std::to_string(k);
  return text;
}

void ExpectSame(const SerializedDictionary& d, const Reference& reference) {
  ASSERT_EQ(d.size(), reference.size());
  EXPECT_EQ(Reference(d.begin(), d.end()), reference);
  for (const auto& [key, value] : reference) {
    ASSERT_EQ(d.count(key), 1u) << key;
    EXPECT_EQ(d.at(key), value) << key;
  }
}

TEST(SerializedDictionaryTest, BehavesAsAMapThroughSeededInsertsOverwritesAndErases) {
  std::mt19937 random(3);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // Few distinct keys, so that the same keys come back after being erased and probe chains overlap.
  auto key = [&] {
    std::string text;
    switch (pick(0, 3)) {
      case 0:
        text.append("r.[").append(std::to_string(pick(0, 150))).append("]").push_back("ocl"[pick(0, 2)]);
        break;
      case 1:
        text.append("c.[").append(std::to_string(pick(0, 5))).append("]");
        text.append(static_cast<std::size_t>(pick(1, 3)), static_cast<char>('a' + pick(0, 3)));
        break;
      case 2: text.assign(static_cast<std::size_t>(pick(0, 24)), 'k'); break;  // from the empty key to ones longer than a word
      default: text = std::to_string(pick(0, 99));
    }
    return text;
  };
  SerializedDictionary d;
  Reference reference;
  for (int step = 0; step < 20000; ++step) {
    const std::string k = key();
    switch (pick(0, 5)) {
      case 0:
      case 1: {
        std::optional<std::string> value;
        if (pick(0, 3) > 0) value = std::string(static_cast<std::size_t>(pick(0, 30)), 'v');
        d[k] = value;
        reference[k] = value;
        break;
      }
      case 2: {
        const auto [entry, inserted] = d.insert({k, std::string("first")});
        EXPECT_EQ(inserted, reference.insert({k, std::string("first")}).second);
        EXPECT_EQ(entry->first, k);
        break;
      }
      case 3: EXPECT_EQ(d.erase(k), reference.erase(k)) << k; break;
      case 4: {
        auto found = d.find(k);
        ASSERT_EQ(found == d.end(), reference.count(k) == 0) << k;
        if (found != d.end()) {
          EXPECT_EQ(found->second, reference.at(k));
        }
        break;
      }
      default: d.insert_or_assign(k, std::optional<std::string>("assigned")); reference.insert_or_assign(k, "assigned"); break;
    }
    if (step % 1000 == 0) {
      ASSERT_NO_FATAL_FAILURE(ExpectSame(d, reference)) << "step " << step;
    }
  }
  ExpectSame(d, reference);
  // Erasing everything in an order unrelated to insertion leaves a working, empty table.
  std::vector<std::string> keys;
  for (const auto& entry : reference) keys.push_back(entry.first);
  std::shuffle(keys.begin(), keys.end(), random);
  for (const std::string& k : keys) ASSERT_EQ(d.erase(k), 1u) << k;
  EXPECT_TRUE(d.empty());
  EXPECT_EQ(d.find("r.[1]c"), d.end());
  d["again"] = "x";
  EXPECT_EQ(d.at("again"), "x");
}

TEST(SerializedDictionaryTest, EntriesWithoutValueDifferFromEmptyTexts) {
  SerializedDictionary d = {{"none", std::nullopt}, {"empty", ""}, {"none", "ignored: the first entry stays"}};
  EXPECT_EQ(d.size(), 2u);
  EXPECT_FALSE(d.at("none").has_value());
  EXPECT_EQ(d.at("empty"), "");
  EXPECT_NE(d, (SerializedDictionary{{"none", ""}, {"empty", ""}}));
  EXPECT_EQ(d, (SerializedDictionary{{"empty", ""}, {"none", std::nullopt}}));  // in any order
  EXPECT_THROW(d.at("missing"), std::out_of_range);
  EXPECT_FALSE(d["missing"].has_value());  // inserted without value
  EXPECT_EQ(d.size(), 3u);
}

TEST(SerializedDictionaryTest, InsertionsKeepReferencesToOtherEntries) {
  SerializedDictionary d;
  std::optional<std::string>& first = d["first"];
  first = "kept";
  const std::string* firstKey = &d.find("first")->first;
  for (int k = 0; k < 5000; ++k) d[Numbered("key", k)] = std::to_string(k);  // many blocks, several regrowths of the index
  EXPECT_EQ(first, "kept");
  EXPECT_EQ(*firstKey, "first");
  first = "changed through the old reference";
  EXPECT_EQ(d.at("first"), "changed through the old reference");
  EXPECT_EQ(d.at("key4999"), "4999");
}

TEST(SerializedDictionaryTest, CopiesAndMovesAreIndependent) {
  SerializedDictionary original;
  for (int k = 0; k < 200; ++k) original[Numbered("k", k)] = std::to_string(k);
  original.erase("k7");  // copies keep working after an erase moved an entry
  SerializedDictionary copy = original;
  copy["k1"] = "changed";
  copy.erase("k2");
  EXPECT_EQ(original.at("k1"), "1");
  EXPECT_EQ(original.count("k2"), 1u);
  EXPECT_EQ(copy.count("k7"), 0u);
  EXPECT_EQ(copy.at("k199"), "199");

  SerializedDictionary moved = std::move(copy);
  EXPECT_EQ(moved.at("k1"), "changed");
  EXPECT_EQ(moved.size(), 198u);
  copy = original;  // a moved-from table can be assigned again
  EXPECT_EQ(copy, original);
  moved = std::move(copy);
  EXPECT_EQ(moved, original);
  const SerializedDictionary& same = original;
  original = same;  // self-assignment leaves the table as it was
  EXPECT_EQ(original.size(), 199u);
  moved.clear();
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(moved.count("k1"), 0u);
}

TEST(SerializedDictionaryTest, ConvertsToAndFromTheRoomPropertyTables) {
  // The room session turns the form into the realtime service's ordered tables and back.
  const std::map<std::string, std::string> properties = {{"s", "Ongoing"}, {"c.[0]n", "Ann"}, {"r.[3]l", "Stack,Stack,3,Deal"}};
  SerializedDictionary d(properties.begin(), properties.end());
  d["c.[0]i"] = std::nullopt;
  std::map<std::string, std::optional<std::string>> changes;
  for (const auto& [key, value] : d) changes[key] = value;
  EXPECT_EQ(changes, (std::map<std::string, std::optional<std::string>>{
                         {"s", "Ongoing"}, {"c.[0]n", "Ann"}, {"r.[3]l", "Stack,Stack,3,Deal"}, {"c.[0]i", std::nullopt}}));
}

}  // namespace
