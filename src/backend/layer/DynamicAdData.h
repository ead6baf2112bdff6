#pragma once
// One ad-unit entry of the remote ad settings; the record is shared with the ad scheduler.
#include "session/ports/DynamicAdSettings.h"
