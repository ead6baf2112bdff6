#include "core/flow/NullGameViews.h"

platform::Routine NullGameView2D::ArrangeFromGameData(std::shared_ptr<const BaseGameData>, std::shared_ptr<const BaseGameData>,
                                                      std::shared_ptr<const BaseGameDataComparer>, std::string) {
  co_return;
}

platform::Routine NullGameView3D::ArrangeFromGameData(std::shared_ptr<const BaseGameData>, std::shared_ptr<const BaseGameData>,
                                                      std::shared_ptr<const BaseGameDataComparer>, std::string) {
  co_return;
}
