#pragma once
// The coin shop's catalogue as the backend keeps it: the version field of "Shop/ShopVersion" and one
// document per product in "Shop/Products/AllProducts". Once per start the version is read; the stored
// catalogue is used when it has the same version, otherwise every product document is read, priced in
// the player's local currency where the product lists it, stored with its version and handed on.
//
// These are the shop members of the backend facade; they reach the backend through the cloud client.
// Outside data is checked: a product without a price in US dollars, or with a price that is not a
// finite, non-negative number, is left out with a log line; a version that is not a whole number
// counts as a failed read. The catalogue is stored before its version, so a start that stops half-way
// never pairs a new version with an old catalogue.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "session/ports/ProductDesc.h"

class BaseLocalStorage;
namespace platform::cloud {
class CloudClient;
class Fields;
}  // namespace platform::cloud

class ShopCatalogue : public platform::Component {
public:
  // One product document, by its field names.
  struct FirestoreShopProduct {
    std::string Description;
    std::int32_t CoinValue = 0;
    std::int32_t Discount = 0;
    std::int32_t Type = 0;
    std::string SKUSuffix;
    std::map<std::string, double> Currency;  // price by ISO 4217 code
  };

  static constexpr std::string_view SHOP_VERSION_KEY = "ShopVersionKey";
  static constexpr std::string_view PRODUCTS_INVENTORY_JSON_KEY = "ProductsInventoryJSONKey";
  static constexpr std::string_view VersionField = "Shop/ShopVersion";
  static constexpr std::string_view ProductsCollection = "Shop/Products/AllProducts";

  // Scene references.
  platform::cloud::CloudClient* CloudClientRef = nullptr;
  BaseLocalStorage* LocalStorageRef = nullptr;

  // The catalogue and whether it came from the server (false: the stored copy).
  Event<std::shared_ptr<const ShopProductDescsInventory>, bool> EProductDatasReceived;

  // The stored catalogue's version; -1 when none is stored. Kept in memory after the first read.
  std::int32_t ShopVersion();
  void SetShopVersion(std::int32_t version);
  // The stored catalogue, parsed on every read; none when missing, empty or unreadable (logged).
  std::optional<ShopProductDescsInventory> ProductsJSON();
  void SetProductsJSON(const ShopProductDescsInventory& catalogue);

  // The retrieval, a routine for the caller to run; it raises EProductDatasReceived at most once and
  // nothing when a read fails.
  platform::Routine RetrieveProductDatas();

  // One product description from a product document and its price.
  virtual ProductDesc CreateProductDesc(const FirestoreShopProduct& productData, double cost, double costInDefaultCurrency,
                                        const std::string& currency, std::int32_t productType);

  // A product document as the record; none when a field has the wrong kind.
  static std::optional<FirestoreShopProduct> ToShopProduct(const platform::cloud::Fields& fields);
  // The catalogue built from the product records, priced in currencyCode where listed (none: dollars).
  ShopProductDescsInventory BuildCatalogue(const std::vector<FirestoreShopProduct>& products,
                                           const std::optional<std::string>& currencyCode);

private:
  std::optional<std::int32_t> _shopVersion;
};

// The game's catalogue; a coin pack is described the same way.
class MavoShopCatalogue : public ShopCatalogue {};
