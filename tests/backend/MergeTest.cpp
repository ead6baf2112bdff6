// The meeting of this device's record and the account's server copy at login, over every sync state.
#include <gtest/gtest.h>

#include "backend/account/PlayerRecordMerge.h"

namespace backend {
namespace {

using S = RecordSyncState;
using O = PlayerRecordMerge::Outcome;

// An empty id stands for a record not yet tied to an account and gets the name "Local"; id "A"
// gives "Name A". The differing names let the whole-record comparisons below show which side a
// merged record came from.
PlayerData Record(const std::string& id, std::int32_t coins, std::int32_t xp, std::int32_t games, bool flagged = false) {
  PlayerData p;
  p.DatabaseID = id;
  p.FullName = id.empty() ? "Local" : "Name " + id;
  p.ImageUrl = "pic";
  p.GoldCoins = coins;
  p.XP = xp;
  // Derived by integer division, so 40 xp gives a score of 20; records with different xp in the
  // table also differ in score.
  p.Score = xp / 2;
  p.TotalGamesPlayed = games;
  p.IsFlaggedForDeletion = flagged;
  return p;
}

TEST(PlayerRecordMerge, EverySyncStateMeetsTheServerCopy) {
  struct Case {
    const char* what;
    S state;
    bool isNew;
    PlayerData local, server;
    // Handed to Merge as a separate argument, because Record fills ImageUrl with "pic" on both
    // sides and the record alone could not express a missing picture.
    bool serverHadPicture;
    O result;
    S stateAfter;
    bool upload, signUp;
    std::int32_t coins;  // of the merged record
    bool flagged;
  };
  // Only the server side has a Facebook id here. In the last row the merge must keep the local 130
  // coins and still take over "fb-1".
  PlayerData serverWithFacebook = Record("A", 80, 30, 3);
  serverWithFacebook.FacebookId = "fb-1";
  // Rows come in pairs that differ in one input where that input decides. With DirtyUnsynced and
  // 140 local coins, a new account gives KeepLocal with an upload, while an existing one with 640
  // coins gives AskPlayer without one.
  const Case cases[] = {
      {"synced: the server copy is taken", S::Synced, false, Record("A", 50, 10, 1), Record("A", 80, 30, 3), true, O::TakeServer, S::Synced, false, false, 80, false},
      {"fresh device, new account: sign-up popup", S::CleanUnsynced, true, Record("", 100, 0, 0), Record("A", 100, 0, 0), true, O::TakeServer, S::Synced, false, true, 100, false},
      {"fresh device, existing account", S::CleanUnsynced, false, Record("", 100, 0, 0), Record("A", 640, 90, 9), true, O::TakeServer, S::Synced, false, false, 640, false},
      {"server without a picture: the drawn avatar is uploaded", S::Synced, false, Record("A", 50, 10, 1), Record("A", 80, 30, 3), false, O::TakeServer, S::Synced, true, false, 80, false},
      {"changed locally: local values win and go up", S::ChangedByUser, false, Record("A", 130, 40, 4), Record("A", 80, 30, 3), true, O::KeepLocal, S::ChangedByUser, true, false, 130, false},
      {"offline progress, new account: uploaded", S::DirtyUnsynced, true, Record("", 140, 20, 2), Record("A", 100, 0, 0), true, O::KeepLocal, S::DirtyUnsynced, true, false, 140, false},
      {"offline progress, existing account: the player chooses", S::DirtyUnsynced, false, Record("", 140, 20, 2), Record("A", 640, 90, 9), true, O::AskPlayer, S::DirtyUnsynced, false, false, 140, false},
      {"a local deletion request survives", S::ChangedByUser, false, Record("A", 130, 40, 4, true), Record("A", 80, 30, 3), true, O::KeepLocal, S::ChangedByUser, true, false, 130, true},
      {"a server deletion flag survives", S::ChangedByUser, false, Record("A", 130, 40, 4), Record("A", 80, 30, 3, true), true, O::KeepLocal, S::ChangedByUser, true, false, 130, true},
      {"another account's record never overwrites this one", S::ChangedByUser, false, Record("B", 130, 40, 4), Record("A", 80, 30, 3), true, O::TakeServer, S::Synced, false, false, 80, false},
      {"the server's ids are kept with local values", S::ChangedByUser, false, Record("A", 130, 40, 4), serverWithFacebook, true, O::KeepLocal, S::ChangedByUser, true, false, 130, false},
  };
  for (const Case& c : cases) {
    const PlayerRecordMerge m = PlayerRecordMerge::Merge(c.state, c.isNew, c.local, c.server, c.serverHadPicture);
    // The expectations do not stop the loop, so one run reports every failing row, each named by
    // its text.
    EXPECT_EQ(m.Result, c.result) << c.what;
    EXPECT_EQ(m.State, c.stateAfter) << c.what;
    EXPECT_EQ(m.Upload, c.upload) << c.what;
    EXPECT_EQ(m.ShowSignUp, c.signUp) << c.what;
    EXPECT_EQ(m.Record.GoldCoins, c.coins) << c.what;
    EXPECT_EQ(m.Record.IsFlaggedForDeletion, c.flagged) << c.what;
    switch (m.Result) {
      // Until the player has chosen, the local record must come back untouched, including its
      // empty DatabaseID.
      case O::AskPlayer: EXPECT_EQ(m.Record, c.local) << c.what; break;
      // Nothing local may leak in: on the fresh device even the name "Local" gives way to "Name
      // A".
      case O::TakeServer: EXPECT_EQ(m.Record, c.server) << c.what; break;
      case O::KeepLocal: {
        // Local progress, the server's identity: the account is never switched by a merge.
        PlayerData expected = c.local;
        // Matters most for offline progress on a new account, where the local id is empty and the
        // merged record must carry "A".
        expected.DatabaseID = c.server.DatabaseID;
        expected.FacebookId = c.server.FacebookId;
        // Taken from the row and not from one side, because a flag set on either side has to
        // survive; the two deletion rows cover one side each.
        expected.IsFlaggedForDeletion = c.flagged;
        EXPECT_EQ(m.Record, expected) << c.what;
        // Once uploaded, the next login meets an equal server copy: nothing is added twice.
        const PlayerRecordMerge again = PlayerRecordMerge::Merge(S::Synced, false, m.Record, m.Record, true);
        // The merged record stands on both sides here, so 130 coins must stay 130 and not become
        // 260.
        EXPECT_EQ(again.Record, m.Record) << c.what;
        EXPECT_FALSE(again.Upload) << c.what;
        break;
      }
    }
  }
}

}  // namespace
}  // namespace backend
