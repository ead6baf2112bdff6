#include "backend/account/PlayerRecordMerge.h"

namespace backend {

PlayerRecordMerge PlayerRecordMerge::Merge(RecordSyncState state, bool isNewDBUser, const PlayerData& local,
                                           const PlayerData& server, bool serverHadPicture) {
  PlayerRecordMerge merge;
  merge.ShowSignUp = state == RecordSyncState::CleanUnsynced && isNewDBUser;
  if (state == RecordSyncState::DirtyUnsynced && !isNewDBUser) {
    merge.Result = Outcome::AskPlayer;
    merge.Record = local;
    merge.State = state;
    return merge;
  }
  // A local record of another account (the player switched accounts) must never overwrite this one.
  const bool otherAccount = !local.DatabaseID.empty() && local.DatabaseID != server.DatabaseID;
  if ((state == RecordSyncState::ChangedByUser || state == RecordSyncState::DirtyUnsynced) && !otherAccount) {
    merge.Result = Outcome::KeepLocal;
    merge.Record = local;
    merge.Record.DatabaseID = server.DatabaseID;
    merge.Record.FacebookId = server.FacebookId;
    // A deletion asked for on either side stays asked for.
    merge.Record.IsFlaggedForDeletion = server.IsFlaggedForDeletion || local.IsFlaggedForDeletion;
    merge.State = state;
    merge.Upload = true;
    return merge;
  }
  merge.Result = Outcome::TakeServer;
  merge.Record = server;
  merge.State = RecordSyncState::Synced;
  merge.Upload = !serverHadPicture;
  return merge;
}

}  // namespace backend
