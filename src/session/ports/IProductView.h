#pragma once
// What every shop tile has in common for the shop service: the one buy event of all tiles. The UI
// layer's BaseProductView raises it from each tile's buy button.
#include "core/Event.h"
#include "session/ports/ProductDesc.h"

class IProductView {
public:
  // Raised with the tile's product whenever any tile's buy button is pressed.
  static inline Event<const ProductDesc&> EBuyClicked;

  virtual ~IProductView() = default;
};
