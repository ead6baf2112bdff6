#pragma once
// A view that can ask for a login (avatar screen, friends list, settings screen, e-mail login panel).
// The player-data master subscribes to ELoginRequested and tells every requestor how the login ended.
#include "core/Event.h"
#include "session/ports/LoginMaster.h"

class ILoginerBase {
public:
  // source, useFacebookIfPossible, useAppleIfPossible
  Event<LoginMaster::LoginStartSource, bool, bool> ELoginRequested;

  virtual ~ILoginerBase() = default;
  virtual void LoginRequestFinished(bool /*success*/) {}
};
