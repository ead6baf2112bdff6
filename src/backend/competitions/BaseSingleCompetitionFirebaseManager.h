#pragma once
// The common base of the competitions' backend managers.
#include "platform/engine/Component.h"

namespace backend {

class BaseSingleCompetitionFirebaseManager : public platform::Component {};

}  // namespace backend
