#pragma once
// The card game's room chat: the generic one as it is.
#include "session/BaseChatMaster.h"

class MavoChatMaster : public BaseChatMaster {};
