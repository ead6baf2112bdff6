/*
 * Adapts the user document that a supplied callback returns to the DatabaseMaster interface, so
 * player data follows whichever document is active at each call, while coin, XP and game-count
 * changes are accepted and dropped.
 */
#include "DocumentDatabaseMaster.h"

#include "backend/layer/BaseUserData.h"
#include "core/PlayerData.h"
#include "session/ports/DatabaseMaster.h"

namespace backend_test {

namespace {
class DocumentDatabaseMaster : public DatabaseMaster {
public:
  explicit DocumentDatabaseMaster(std::function<const BaseUserData*()> active) : _active(std::move(active)) {}
  const PlayerData* Player() const override {
    const BaseUserData* document = _active();
    if (!document) return nullptr;
    // The result points into this object and is rebuilt by the next call, DatabaseConnected
    // included, so earlier pointers then show the new values.
    _record = document->ToPartialPlayerData();
    _record.FacebookId = document->PlayerFaceBookId;
    return &_record;
  }
  bool DatabaseConnected() const override {
    const PlayerData* player = Player();
    return player && !player->DatabaseID.empty();
  }
  void ModifyCoins(std::int32_t, CurrencySpendType, CurrencySourceType) override {}
  void ModifyXPScoreAndCoins(std::int32_t, std::int32_t, std::int32_t) override {}
  void IncreasePlayedGamesCount(bool) override {}

private:
  std::function<const BaseUserData*()> _active;
  mutable PlayerData _record;
};
}  // namespace

std::shared_ptr<DatabaseMaster> MakeDocumentDatabaseMaster(std::function<const BaseUserData*()> activeDocument) {
  return std::make_shared<DocumentDatabaseMaster>(std::move(activeDocument));
}

}  // namespace backend_test
