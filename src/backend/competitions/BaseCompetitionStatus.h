#pragma once
// One active competition as the listing answer names it; its details are JSON text that only the
// competition's own controller reads.
#include <string>

namespace backend {

struct BaseCompetitionStatus {
  std::string RawCompetitionJSON;
  std::string CompetitionName;
};

// The head-to-head competition reads no details.
struct PvPCompetitionStatus : BaseCompetitionStatus {};

}  // namespace backend
