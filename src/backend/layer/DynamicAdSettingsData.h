#pragma once
// The remote ad settings, built from the document "Settings/DynamicAdSettings": the one record the ad
// scheduler also reads, so the backend and the scheduler share it.
#include "session/ports/DynamicAdSettings.h"
