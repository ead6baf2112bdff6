#pragma once
// The base of every view that can ask for a login (avatar screen, friends list, settings, e-mail
// panel). The account service listens to ELoginRequested and reports every finished login back.
#include "core/Event.h"
#include "platform/engine/Component.h"
#include "session/ports/ILoginerBase.h"
#include "session/ports/LoginMaster.h"

class LoginerBase : public platform::Component, public ILoginerBase {
public:
  using LoginStartSource = LoginMaster::LoginStartSource;

  void RequestLogin(LoginStartSource source, bool useFacebookIfPossible, bool useAppleIfPossible) {
    ELoginRequested.Raise(source, useFacebookIfPossible, useAppleIfPossible);
  }
};
