#pragma once
// One product of the coin shop as the game uses it, and the catalogue of them: shared by the shop
// service, the shop screen and its tiles. Plain records; the catalogue's JSON form (public fields by
// name, enumerations as numbers) is how the shop keeps it in local storage.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/BaseGameSettings.h"
#include "platform/base/Log.h"
#include "platform/json/JsonRecord.h"

class ProductDesc {
public:
  enum class ProductSpecification : std::int32_t { ConsumableCoin = 0, RewardedAd = 3 };

  ProductSpecification Specification = ProductSpecification::ConsumableCoin;
  std::int32_t ProductType = 0;       // the catalogue's "Type" (0 for every coin pack)
  float Cost = 0;                     // in Currency
  float CostInDefaultCurrency = 0;    // in US dollars
  float Discount = 0;
  std::string Currency;               // ISO 4217 code of Cost
  std::string Description;
  std::string SkuSuffix;
  std::int32_t CoinValue = 0;

  // The application's bundle id followed directly by the suffix.
  std::string FullProductID() const {
    return (BaseGameSettings::Instance ? BaseGameSettings::Instance->BundleID : std::string()) + SkuSuffix;
  }

  bool operator==(const ProductDesc&) const = default;
  static constexpr auto JsonFields() {
    using P = ProductDesc;
    using platform::JsonField;
    return std::make_tuple(JsonField("Specification", &P::Specification), JsonField("ProductType", &P::ProductType),
                           JsonField("Cost", &P::Cost), JsonField("CostInDefaultCurrency", &P::CostInDefaultCurrency),
                           JsonField("Discount", &P::Discount), JsonField("Currency", &P::Currency),
                           JsonField("Description", &P::Description), JsonField("SkuSuffix", &P::SkuSuffix),
                           JsonField("CoinValue", &P::CoinValue));
  }
};

inline bool JsonEnumIsMember(ProductDesc::ProductSpecification value) {
  return value == ProductDesc::ProductSpecification::ConsumableCoin || value == ProductDesc::ProductSpecification::RewardedAd;
}

class ShopProductDescsInventory {
public:
  std::vector<ProductDesc> Consumable;   // the coin packs, in catalogue order
  std::vector<ProductDesc> AllProducts;  // rebuilt by PopulateProductAccessors
  std::map<std::string, ProductDesc> ProductsByID;  // by FullProductID; rebuilt, never stored

  // Rebuilds AllProducts and ProductsByID from Consumable. A product whose FullProductID is already
  // indexed is left out of both (and logged): one id names one product.
  void PopulateProductAccessors() {
    ProductsByID.clear();
    AllProducts.clear();
    for (const ProductDesc& product : Consumable) {
      if (!ProductsByID.emplace(product.FullProductID(), product).second) {
        platform::Log::Warning("Shop: a second product with the id ", product.FullProductID(), " is left out");
        continue;
      }
      AllProducts.push_back(product);
    }
  }

  static constexpr auto JsonFields() {
    using I = ShopProductDescsInventory;
    using platform::JsonField;
    return std::make_tuple(JsonField("Consumable", &I::Consumable), JsonField("AllProducts", &I::AllProducts));
  }
};
