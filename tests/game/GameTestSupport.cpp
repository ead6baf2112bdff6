/*
 * Sets up the global registries, prints a state as text, and builds the random and hand-made
 * states that the tests compare. The two dumps split the work: DumpState prints the stored fields,
 * DumpPiles prints the piles that FinalizeAction derives from them. Both builders fill clients and
 * cards first and call FinalizeAction last, so that the state they return can go to either dump at
 * once. Two states are compared by comparing their dumps as whole strings, so the order of clients
 * and cards counts too.
 */
#include "GameTestSupport.h"

#include <algorithm>
#include <sstream>

#include "core/GameSettingsDefaults.h"
#include "game/DictionaryText.h"

namespace game_test {

// The settings pointer is saved before the body runs Init, so that the destructor can put the
// earlier one back.
Registries::Registries() : _previousSettings(BaseGameSettings::Instance) {
  // The defaults go in before Init, which therefore works on filled settings.
  FillDefaultGameSettings(Settings);
  Settings.Init();
  Rules.Init();
  // The factory keeps a pointer to the Rules member, and the global keeps one to Factory, so this
  // object must stay at one address while the game code uses them.
  Factory.GameRulesProxyRef = &Rules;
  BaseGlobalClassFactory::Instance = &Factory;
}

// Objects that overlap in time must end in the reverse order of their construction, or an earlier
// pointer is put back over a newer one.
Registries::~Registries() { BaseGameSettings::Instance = _previousSettings; }

namespace {

using dictionary_text::Concat;

// Keeps three cases apart that a plain join would blur: no listing gives "none", an empty one
// "[]", and a listing of one empty text "[<>]". The brackets round each entry also show where one
// ends: "a" and "b" give "[<a><b>]", while the single entry "a,b" gives "[<a,b>]".
std::string Listing(const std::optional<std::vector<std::string>>& listing) {
  if (!listing) return "none";
  std::string text = "[";
  for (const auto& entry : *listing) text += "<" + entry + ">";
  return text + "]";
}

// A text that may be none: <text>, or none.
std::string Text(const std::optional<std::string>& text) { return text ? "<" + *text + ">" : std::string("none"); }

// Follows the order of the pile and puts a space after each id, so cards 26 and 14 give "26 14 "
// and an empty pile gives an empty text. The pointers must not be null.
std::string Ids(const std::vector<Card*>& cards) {
  std::string text;
  for (const Card* card : cards) text += Concat(card->CardID, " ");
  return text;
}

}  // namespace

// A field added to the state, a client or a card has to be added here as well, or the comparisons
// will not notice when it is lost.
std::string DumpState(const MavoGameData& s) {
  std::string out = Concat("state ", s.State, " ", s.PlayersType, " turn ", s.CurrentTurnNum, " seat ", s.CurrentSeat, " ",
                           s.TurnOrder, " target ", s.TargetPlayersNum, " value ", s.GameValueIndex, " time ",
                           s.TurnTimeIndex, " rounds ", s.RoundLimit, "/", s.RoundNumber, " mm ", s.MatchmakingLevel,
                           " end ", s.EndOfCurrentTurnServerTimeSec, " paused ", s.IsPaused, " ",
                           s.RemaningTimeAtStartOfPauseSec, " difficulty ", s.Difficulty, " preset ", s.RulesPresetIndex,
                           " force ", s.ForceUpdate, " master <", s.MasterID, "> remote ", s.IsRemoteUpdate, "\n");
  out += Concat("score limit ", s.ScoreLimitIndex, " colour ", s.CurrentColor, " last ", s.LastCardPlacedTurn, " chain ",
                s.TwoPlusCurrentSeqLen, " mavo ", s.ActiveMavo, " must play ", s.MustPlayCard, " must select ",
                s.MustSelectColorToEndTurn, " addition ", s.CardAdditionAvalible, "\n");
  // Clients come in list order, not seat order, so the same players in another order give another
  // dump.
  for (std::size_t i = 0; i < s.Clients.size(); ++i) {
    const MavoGameClient& c = *s.ClientByIndex(i);
    std::string sheet;
    for (int entry : c.ScoreSheet) sheet += Concat(entry, " ");
    out += Concat("client ", Text(c.ID), " seat ", c.Seat, " ", Text(c.Platform), " ", Text(c.PlayersName), " ",
                  Text(c.PlayersImageURL), " level ", c.PlayersLevel, " ", c.ActivityState, " dq ", c.Disqualified, " inactive ", c.InactiveTurns,
                  " moves ", c.CurrentMoveNum, " listing ", Listing(c.CompetitionListing), " leave ", c.IsPendingToLeave,
                  " again ", c.IsPendingToPlayAgain, " sheet ", sheet, " results ", c.EndOfGameScore, " ", c.EndOfGameXP,
                  " ", c.EndOfGameCoins, " ", c.EndOfGameRank, "\n");
  }
  // The face is printed beside the id, so a reader that restores the id but not the face is
  // noticed.
  for (const Card& card : s.Cards)
    out += Concat("card ", card.CardID, " <", card.OwnerPlayerID, "> ", card.Location, " ", card.LocationAtStart, " ",
                  card.PositionInSeq, " ", card.MoveType, " value ", card.Value.Color, " ", card.Value.NumericValue, " ",
                  card.Value.SpecialMeaning, " ", card.Value.JokerMeaning, "\n");
  return out;
}

// Expects a state whose derived data is built. After DeserializeFromStr alone the piles print as
// empty. TopBoardCard may be null, but CurrentPlayersHand must point at a list, if only an empty
// one.
std::string DumpPiles(const MavoGameData& s) {
  std::string out = "ids ";
  // The vector is indexed by card id and has null slots for ids that are not in the deck, as with
  // the 12 cards of the golden state. An entry reads id>position: card 61 at position 2 gives
  // "61>2".
  for (std::size_t id = 0; id < s.CardsByCardIDs.size(); ++id)
    if (s.CardsByCardIDs[id]) out += Concat(id, ">", s.CardsByCardIDs[id]->PositionInSeq, " ");
  out += "\nboard " + Ids(s.BoardCards) + "\nstack " + Ids(s.StackCards) + "\n";
  for (const auto& [id, hand] : s.CardsByPlayerID) out += "hand <" + id + "> " + Ids(hand) + "\n";
  // Card ids start at 0, so -1 can stand for an empty board.
  out += Concat("top ", s.TopBoardCard ? s.TopBoardCard->CardID : -1, "\ncurrent ", Ids(*s.CurrentPlayersHand), "\n");
  return out;
}

// Everything is drawn from the caller's generator, so the same seed gives the same state within
// one standard library; the distributions may give other values in another. A draw that is added
// or moved shifts all the values after it.
std::unique_ptr<MavoGameData> RandomState(std::mt19937& random, RandomStateOptions options) {
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  auto coin = [&] { return pick(0, 1) == 1; };
  // Joins 0 to 8 pieces that are awkward for the writers: quotes, backslashes and newlines that
  // JSON must escape, multi-byte UTF-8, and the ".[" and "]" that also occur in the short keys. A
  // comma can only come at the end, and only if allowed. Listing entries go without, because the
  // short-key form joins them with commas and would split such an entry in two.
  auto text = [&](bool allowCommas) {
    static const std::string pieces[] = {"a", "Z", "7", " ", "\"", "\\", "/", "\xC3\xAB", "\xE2\x82\xAC", "\n", ".[", "]", "="};
    std::string t;
    int length = pick(0, 8);
    // The upper bound 12 is the last index of the 13 pieces and must change with the array.
    for (int i = 0; i < length; ++i) t += pieces[pick(0, 12)];
    if (allowCommas && coin()) t += ",";
    return t;
  };
  auto state = std::make_unique<MavoGameData>();
  MavoGameData& s = *state;
  s.State = static_cast<BaseGameData::GameState>(pick(0, 4));
  s.PlayersType = static_cast<BaseGameData::GamePlayersType>(pick(0, 3));
  s.CurrentTurnNum = pick(-1, 400);
  s.CurrentSeat = pick(0, 3);
  s.TurnOrder = static_cast<BaseGameData::TurnOrderType>(pick(0, 1));
  s.TargetPlayersNum = pick(2, 4);
  s.GameValueIndex = pick(-1, 6);
  s.TurnTimeIndex = pick(0, 3);
  s.RoundLimit = pick(1, 5);
  s.RoundNumber = pick(-1, 4);
  s.MatchmakingLevel = pick(-1, 3);
  s.EndOfCurrentTurnServerTimeSec = std::uniform_real_distribution<double>(0, 1e7)(random);
  s.IsPaused = coin();
  s.RemaningTimeAtStartOfPauseSec = std::uniform_real_distribution<float>(0, 60)(random);
  s.Difficulty = pick(0, 2);
  s.ForceUpdate = pick(0, 1);
  s.MasterID = "PL_" + std::to_string(pick(0, 99999));
  s.ScoreLimitIndex = pick(0, 3);
  s.CurrentColor = pick(-1, 3);
  s.LastCardPlacedTurn = pick(-10, 400);
  s.TwoPlusCurrentSeqLen = pick(0, 3);
  s.ActiveMavo = coin();
  s.MustPlayCard = coin();
  s.MustSelectColorToEndTurn = coin();
  s.CardAdditionAvalible = coin();

  int clients = pick(0, 4);
  for (int i = 0; i < clients; ++i) {
    auto c = std::make_unique<MavoGameClient>();
    // Each client has its own block of seven numbers, so ids cannot collide: client 0 gets 100000
    // to 100006, client 1 gets 100007 to 100013. The hands are keyed by player id and would merge
    // if two were equal.
    c->ID = (coin() ? "AI_" : "PL_") + std::to_string(100000 + i * 7 + pick(0, 6));
    // Seats may repeat: client 0 moved up by one and client 1 left in place both get seat 1.
    c->Seat = (i + pick(0, 1)) % 4;
    c->Platform = coin() ? "Android" : "WebGLPlayer";
    c->PlayersName = text(true);
    c->PlayersImageURL = text(true);
    c->PlayersLevel = pick(0, 60);
    c->ActivityState = static_cast<BaseGameClient::ClientState>(pick(0, 2));
    c->Disqualified = coin();
    c->InactiveTurns = pick(0, 5);
    c->CurrentMoveNum = pick(0, 200);
    // A choice that the options rule out falls through to the last branch and gives a filled
    // listing. With both options on, a quarter of the listings are none, a quarter empty and half
    // filled.
    int choice = pick(0, 3);
    if (choice == 0 && options.listingsMayBeNone) c->CompetitionListing.reset();
    else if (choice == 1 && options.listingsMayBeEmpty) c->CompetitionListing.emplace();
    else {
      // The fixed start keeps the first entry from being empty. A listing of one empty entry would
      // be joined to "", the same text as an empty listing. The second entry may be empty, since
      // the comma still marks it.
      c->CompetitionListing = std::vector<std::string>{"PvPCompetition" + text(false)};
      if (coin()) c->CompetitionListing->push_back(text(false));
    }
    c->IsPendingToLeave = coin();
    c->IsPendingToPlayAgain = coin();
    int rounds = pick(0, 4);
    for (int r = 0; r < rounds; ++r) c->ScoreSheet.push_back(pick(0, 1) ? 0 : pick(-5, 300));
    s.Clients.push_back(std::move(c));
  }

  const MavoRulesSet rules = MavoRulesSet::Regular();
  std::vector<int> ids(static_cast<std::size_t>(rules.TOTAL_CARDS()));
  for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int>(i);
  // Shuffling a list that holds each id once gives a random order without duplicates.
  std::shuffle(ids.begin(), ids.end(), random);
  int position = 0;
  for (int id : ids) {
    Card card;
    card.SetID(id, rules);
    int place = pick(0, 2);
    card.Location = static_cast<Card::CardLocation>(place);
    // Half the cards keep their place and the rest draw one of three, so about two thirds end up
    // with both places equal.
    card.LocationAtStart = static_cast<Card::CardLocation>(coin() ? place : pick(0, 2));
    card.MoveType = static_cast<Card::MovmentType>(pick(0, 2));
    // Positions wrap after 39, so the 41st card gets 0 again and cards within one pile can share a
    // position.
    card.PositionInSeq = position++ % 40;
    // The check for clients also protects the draw: with none, pick(0, -1) would break the
    // distribution's rule that low is not above high. Without clients, cards placed with a player
    // keep an empty owner.
    if (card.Location == Card::CardLocation::Player && clients > 0)
      card.OwnerPlayerID = s.Clients[static_cast<std::size_t>(pick(0, clients - 1))]->IDKey();
    else if (coin() && clients > 0)
      card.OwnerPlayerID = s.Clients[0]->IDKey();  // cards keep their owner when they go back to the stack
    s.Cards.push_back(card);
  }
  // The piles hold pointers to cards, so they are built only when the vector has stopped growing.
  s.FinalizeAction();
  return state;
}

// Builds a new state on each call, so a test may change its copy. The values are repeated by hand
// in the expected dictionary, JSON texts and pile dump of the golden tests, and a change here has
// to be made there too.
std::unique_ptr<MavoGameData> GoldenState() {
  auto state = std::make_unique<MavoGameData>();
  MavoGameData& s = *state;
  s.State = BaseGameData::GameState::Ongoing;
  s.PlayersType = BaseGameData::GamePlayersType::Single;
  s.CurrentTurnNum = 17;
  // Seat 3 belongs to AI_100002, which stands at list index 2. Code that takes a seat for an index
  // would pick AI_100003 and its empty hand instead of card 90.
  s.CurrentSeat = 3;
  s.TurnOrder = BaseGameData::TurnOrderType::CCW;
  s.TargetPlayersNum = 4;
  s.MasterID = "PL_host";
  s.GameValueIndex = 0;
  s.TurnTimeIndex = 1;
  s.EndOfCurrentTurnServerTimeSec = 5123.25;
  s.IsPaused = true;
  // 7.3 has no exact float value, so the writers must print the short "7.3" and not the digits of
  // its double value. 5123.25 above is exact.
  s.RemaningTimeAtStartOfPauseSec = 7.3f;
  s.RoundLimit = 3;
  s.RoundNumber = 1;
  s.MatchmakingLevel = -1;
  s.ForceUpdate = 0;
  s.Difficulty = 1;
  s.RulesPresetIndex = 0;
  s.ScoreLimitIndex = 2;
  s.CurrentColor = 1;
  s.LastCardPlacedTurn = 16;
  s.TwoPlusCurrentSeqLen = 1;
  s.ActiveMavo = false;
  s.MustPlayCard = true;
  s.MustSelectColorToEndTurn = false;
  s.CardAdditionAvalible = false;

  using State = BaseGameClient::ClientState;
  // Appends a client, so the order of the calls sets the index in the keys and the order of the
  // client texts. Fields without a parameter, such as IsPendingToPlayAgain and the end-of-game
  // results, keep their defaults.
  auto client = [&](std::string id, int seat, std::string platform, std::string name, std::string url, int level,
                    std::optional<std::vector<std::string>> listing, State activity, bool disqualified, int inactive,
                    int moves, bool leaving, std::vector<int> sheet) {
    auto c = std::make_unique<MavoGameClient>();
    c->ID = std::move(id);
    c->Seat = seat;
    c->Platform = std::move(platform);
    c->PlayersName = std::move(name);
    c->PlayersImageURL = std::move(url);
    c->PlayersLevel = level;
    c->CompetitionListing = std::move(listing);
    c->ActivityState = activity;
    c->Disqualified = disqualified;
    c->InactiveTurns = inactive;
    c->CurrentMoveNum = moves;
    c->IsPendingToLeave = leaving;
    c->ScoreSheet = std::move(sheet);
    s.Clients.push_back(std::move(c));
  };
  client("PL_host", 0, "Android", "Dana", "https://img/1.png", 12, std::nullopt, State::ActiveHuman, false, 0, 9, false, {0, 45});
  client("AI_100001", 1, "Android", "Bob", "u/b", 7, std::vector<std::string>{"PvPCompetition", "MavoHighScore"},
         State::ActiveAI, false, 0, 8, false, {30, 0});
  // The quotes in the name need escaping in JSON but not in the short-key form. The listing is
  // present but empty, unlike the missing one of the first client.
  client("AI_100002", 3, "Android", "Eve \"Ace\"", "u/e", 3, std::vector<std::string>{}, State::ActiveAI, false, 2, 7, false,
         {0, 0});
  // Covers a non-ASCII name, an empty text that is not none, and a player without any scores.
  client("AI_100003", 2, "WebGLPlayer", "Zo\xC3\xAB", "", 1, std::nullopt, State::Inactive, true, 4, 5, true, {});

  using L = Card::CardLocation;
  using M = Card::MovmentType;
  const MavoRulesSet rules = MavoRulesSet::Regular();
  auto card = [&](int id, std::string owner, L location, L atStart, int position, M move) {
    Card c;
    c.SetID(id, rules);
    c.OwnerPlayerID = std::move(owner);
    c.Location = location;
    c.LocationAtStart = atStart;
    c.PositionInSeq = position;
    c.MoveType = move;
    s.Cards.push_back(c);
  };
  card(26, "", L::Board, L::Board, 0, M::Auto);                 // Red 1
  card(14, "", L::Board, L::Board, 1, M::Auto);                 // Green TwoPlus, the top card
  card(104, "PL_host", L::Player, L::Player, 0, M::Deal);       // SwitchColor
  card(3, "PL_host", L::Player, L::Player, 1, M::Deal);         // Blue 4
  // The two places differ here, so a reader or writer that swaps them is caught.
  card(61, "PL_host", L::Player, L::Stack, 2, M::Auto);         // Blue Plus, drawn this turn
  card(110, "AI_100001", L::Player, L::Player, 0, M::Deal);     // King
  card(51, "AI_100001", L::Player, L::Player, 1, M::Deal);      // Yellow Mavo
  card(90, "AI_100002", L::Player, L::Player, 0, M::Deal);      // Red Mavo
  // The card still names its owner but lies on the stack, so it must not show up in that player's
  // hand.
  card(45, "AI_100003", L::Stack, L::Player, 4, M::Hardset);    // Yellow 7, back on the stack from the leaver
  card(108, "", L::Stack, L::Stack, 5, M::Hardset);             // SuperMavo
  card(0, "", L::Stack, L::Stack, 6, M::Hardset);               // Blue 1
  card(77, "", L::Stack, L::Stack, 7, M::Hardset);              // Green Mavo
  s.FinalizeAction();
  return state;
}

}  // namespace game_test
