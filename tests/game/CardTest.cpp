// Card faces of the Regular deck, points, equality and text forms.
#include <gtest/gtest.h>

#include <map>

#include "game/Card.h"

namespace {

// Checks how a card id alone decides colour, face and points under one shared, constant rule set.
// Ids 0 to 103 hold two runs of the same 52 coloured cards, 13 per colour in the order B, G, R, Y;
// ids 104 to 111 are the jokers, whose text has no colour. The tests turn ids into cards through
// one helper, or into bare face values, and compare text, points and equality.
const MavoRulesSet kRegular = MavoRulesSet::Regular();

Card CardWithId(int id) {
  Card card;
  card.SetID(id, kRegular);
  return card;
}

}  // namespace

TEST(CardTest, RegularPresetHolds112Cards) {
  EXPECT_EQ(kRegular.CARDS_TO_DEAL, 8);
  EXPECT_EQ(kRegular.NUM_OF_REPEATING_CARDS_TYPES(), 52);
  // Two copies of the 52 coloured cards plus 4 SwitchColor, 2 SuperMavo and 2 King: 104 + 8 = 112.
  EXPECT_EQ(kRegular.TOTAL_CARDS(), 112);
}

TEST(CardTest, FacesPointsAndTextsOfCardIds) {
  struct Case {
    int id;
    const char* text;
    int points;
  };
  // The rows sit mostly on the edges of the id ranges. Id 34 is 2 * 13 + 8, so the third colour,
  // R, and the ninth face, which is 9 because TwoPlus takes the slot of the missing 2. Id 103
  // minus 52 is 51, so both read Mavo Y.
  const Case cases[] = {{0, "1 B", 1},         {1, "TwoPlus B", 10},        {2, "3 B", 3},     {8, "9 B", 9},
                        {9, "Plus B", 10},     {10, "Stop B", 10},          {11, "SwitchDirection B", 10},
                        {12, "Mavo B", 15},    {13, "1 G", 1},              {34, "9 R", 9},    {51, "Mavo Y", 15},
                        {52, "1 B", 1},        {103, "Mavo Y", 15},         {104, "SwitchColor", 20},
                        {107, "SwitchColor", 20}, {108, "SuperMavo", 20},   {109, "SuperMavo", 20},
                        {110, "King", 20},     {111, "King", 20}};
  for (const Case& c : cases) {
    Card card = CardWithId(c.id);
    EXPECT_EQ(card.ToString(), c.text) << c.id;
    EXPECT_EQ(card.PointsVal(), c.points) << c.id;
  }
}

TEST(CardTest, EachColourHasSixteenNumberCardsAndTwoOfEachActionAndNoFaceTwo) {
  std::map<std::string, int> counts;
  for (int id = 0; id < kRegular.TOTAL_CARDS(); ++id) ++counts[CardWithId(id).ToString()];
  // The size has to be checked before the lookups below: operator[] adds a zero entry for a text
  // it does not find.
  EXPECT_EQ(counts.size(), 4u * (8 + 5) + 3);
  for (const char* colour : {"B", "G", "R", "Y"}) {
    for (const char* face : {"1", "3", "4", "5", "6", "7", "8", "9", "TwoPlus", "Plus", "Stop", "SwitchDirection", "Mavo"})
      EXPECT_EQ(counts[std::string(face) + " " + colour], 2) << face << " " << colour;
    EXPECT_EQ(counts.count(std::string("2 ") + colour), 0u);
  }
  EXPECT_EQ(counts["SwitchColor"], 4);
  EXPECT_EQ(counts["SuperMavo"], 2);
  EXPECT_EQ(counts["King"], 2);
}

TEST(CardTest, IdsOutsideTheDeckHaveNoKind) {
  // 112 is the first id past the deck, whose last is 111. Such ids give a value with all four
  // fields at their none setting.
  for (int id : {112, 500, -1}) {
    Card::CardValue value = Card::CardValFromID(id, kRegular);
    EXPECT_EQ(value.Color, -1);
    EXPECT_EQ(value.NumericValue, -1);
    EXPECT_EQ(value.SpecialMeaning, Card::CardValue::SpecialCardTypes::None);
    EXPECT_EQ(value.JokerMeaning, Card::CardValue::JokerCardTypes::None);
  }
}

TEST(CardTest, EqualityComparesFacesNotIds) {
  struct Case {
    int a, b;
    bool equal;
  };
  const Case cases[] = {{104, 105, true},  // two SwitchColor
                        {104, 110, false},  // SwitchColor and King
                        {4, 56, true},      // the two Blue 5
                        {10, 36, false},    // Blue Stop and Red Stop
                        {10, 0, false},     // Blue Stop and Blue 1
                        {1, 53, true},      // Blue TwoPlus twice
                        {0, 13, false}};    // Blue 1 and Green 1
  for (const Case& c : cases) EXPECT_EQ(CardWithId(c.a).Equals(CardWithId(c.b)), c.equal) << c.a << " " << c.b;
  // The two values differ only in colour, 2 against 0, so an equality that looked at a joker's
  // colour would fail here.
  Card::CardValue colourChoice{2, -1, Card::CardValue::SpecialCardTypes::None, Card::CardValue::JokerCardTypes::ColorSelectionMade};
  Card::CardValue otherChoice{0, -1, Card::CardValue::SpecialCardTypes::None, Card::CardValue::JokerCardTypes::ColorSelectionMade};
  EXPECT_TRUE(colourChoice.Equals(otherChoice));  // jokers compare by kind only
}
