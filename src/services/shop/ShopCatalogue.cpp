/*
 * Turns backend product documents into the list the shop can sell, and keeps the last list with
 * its version in local storage. RetrieveProductDatas drives the rest: it waits for the client,
 * reads the version and compares it with ShopVersion, then either hands on ProductsJSON or sends
 * the documents through ToShopProduct and BuildCatalogue. ToShopProduct judges only the kinds of
 * the fields; whether a price can be used is decided later, in BuildCatalogue. The cached
 * _shopVersion is state shared by the version methods, so changes to the version have to go
 * through SetShopVersion.
 */
#include "services/shop/ShopCatalogue.h"

#include <cmath>
#include <limits>

#include "core/BaseLocalStorage.h"
#include "platform/base/Log.h"
#include "platform/cloud/CloudClient.h"
#include "platform/engine/Awaitables.h"
#include "services/shop/CurrencyHelper.h"

using platform::Log;
namespace cloud = platform::cloud;

namespace {

// A whole number in 32 bits: an integer, or a double without a fraction (the backend stores both).
std::optional<std::int32_t> WholeNumber(const cloud::Value& value) {
  double number;
  if (value.IsInteger()) {
    const std::int64_t whole = value.AsInteger();
    // The range is tested in 64 bits before the cast, since narrowing first would turn 4294967297
    // into 1 and hide the overflow.
    if (whole < std::numeric_limits<std::int32_t>::min() || whole > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(whole);
  }
  if (!value.IsDouble()) return std::nullopt;
  number = value.AsDouble();
  // NaN and infinity fail first, then fractions, then the range, because casting a double that
  // does not fit is undefined behaviour. So 3.0 gives 3, while 3.5 and 2147483648.0 give none.
  if (!std::isfinite(number) || number != std::floor(number) || number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(number);
}

}  // namespace

std::int32_t ShopCatalogue::ShopVersion() {
  // The first call fixes the answer, including the -1 used without storage, so LocalStorageRef has
  // to be set before anyone asks for the version.
  if (!_shopVersion) _shopVersion = LocalStorageRef ? LocalStorageRef->GetSetting<std::int32_t>(SHOP_VERSION_KEY, -1) : -1;
  return *_shopVersion;
}

void ShopCatalogue::SetShopVersion(std::int32_t version) {
  // The memory copy changes even without storage; ProductsJSON then still returns none, so a
  // matching version alone does not skip the product read.
  _shopVersion = version;
  if (LocalStorageRef) LocalStorageRef->SetSetting(SHOP_VERSION_KEY, version);
}

std::optional<ShopProductDescsInventory> ShopCatalogue::ProductsJSON() {
  if (!LocalStorageRef) return std::nullopt;
  const std::string text = LocalStorageRef->GetSetting(PRODUCTS_INVENTORY_JSON_KEY, "");
  if (text.empty()) return std::nullopt;
  // A text that no longer parses counts as no stored catalogue, which sends RetrieveProductDatas
  // to the backend although the versions match.
  try {
    ShopProductDescsInventory catalogue;
    platform::OverwriteFromJsonText(text, catalogue);
    return catalogue;
  } catch (const std::exception& error) {
    Log::Warning("!@! Error with parsing ProductsJSON: ", error.what());
    return std::nullopt;
  }
}

void ShopCatalogue::SetProductsJSON(const ShopProductDescsInventory& catalogue) {
  if (LocalStorageRef) LocalStorageRef->SetSetting(PRODUCTS_INVENTORY_JSON_KEY, platform::ToJsonText(catalogue));
}

std::optional<ShopCatalogue::FirestoreShopProduct> ShopCatalogue::ToShopProduct(const cloud::Fields& fields) {
  FirestoreShopProduct product;
  // Both helpers return false only for a value of the wrong kind. A missing or null field returns
  // true and leaves the record's default, so a document without "Discount" gets 0.
  auto text = [&](std::string_view key, std::string& out) {
    const cloud::Value* value = fields.Find(key);
    if (!value || value->IsNull()) return true;
    if (!value->IsText()) return false;
    out = value->AsText();
    return true;
  };
  auto whole = [&](std::string_view key, std::int32_t& out) {
    const cloud::Value* value = fields.Find(key);
    if (!value || value->IsNull()) return true;
    std::optional<std::int32_t> number = WholeNumber(*value);
    if (!number) return false;
    out = *number;
    return true;
  };
  if (!text("Description", product.Description) || !text("SKUSuffix", product.SKUSuffix) ||
      !whole("CoinValue", product.CoinValue) || !whole("Discount", product.Discount) || !whole("Type", product.Type))
    return std::nullopt;
  // A document without prices still becomes a record with an empty map; BuildCatalogue then leaves
  // it out for want of a USD price.
  if (const cloud::Value* prices = fields.Find("Currency"); prices && !prices->IsNull()) {
    if (!prices->IsMap()) return std::nullopt;
    for (const auto& [code, price] : prices->AsMap()) {
      if (!price.IsNumber()) return std::nullopt;
      product.Currency[code] = price.AsDouble();
    }
  }
  return product;
}

ProductDesc ShopCatalogue::CreateProductDesc(const FirestoreShopProduct& productData, double cost,
                                             double costInDefaultCurrency, const std::string& currency,
                                             std::int32_t productType) {
  ProductDesc product;
  product.Currency = currency;
  // The prices narrow to float here, so callers must pass values within float range;
  // BuildCatalogue checks this with its usable test.
  product.Cost = static_cast<float>(cost);
  product.CostInDefaultCurrency = static_cast<float>(costInDefaultCurrency);
  product.Description = productData.Description;
  product.SkuSuffix = productData.SKUSuffix;
  product.CoinValue = productData.CoinValue;
  product.ProductType = productType;
  product.Discount = static_cast<float>(productData.Discount);
  product.Specification = ProductDesc::ProductSpecification::ConsumableCoin;
  return product;
}

ShopProductDescsInventory ShopCatalogue::BuildCatalogue(const std::vector<FirestoreShopProduct>& products,
                                                        const std::optional<std::string>& currencyCode) {
  // Zero is a usable price. NaN, infinity, negative numbers and anything above the largest float
  // are not.
  auto usable = [](double price) { return std::isfinite(price) && price >= 0 && price <= std::numeric_limits<float>::max(); };
  ShopProductDescsInventory catalogue;
  for (const FirestoreShopProduct& record : products) {
    // The USD price is required even when the player pays in another currency, because it also
    // fills CostInDefaultCurrency.
    const auto dollars = record.Currency.find("USD");
    if (dollars == record.Currency.end() || !usable(dollars->second)) {
      Log::Warning("Shop: the product ", record.SKUSuffix, " has no usable price in USD and is left out");
      continue;
    }
    double price = dollars->second;
    std::string currency = "USD";
    // With USD 1.99 and EUR 2.49 listed, the code EUR gives Cost 2.49 in EUR and
    // CostInDefaultCurrency 1.99. A code the product does not list gives 1.99 USD for both,
    // without a log line.
    if (currencyCode) {
      if (const auto local = record.Currency.find(*currencyCode); local != record.Currency.end()) {
        if (usable(local->second)) {
          price = local->second;
          currency = *currencyCode;
        } else {
          Log::Warning("Shop: the product ", record.SKUSuffix, " has an unusable price in ", *currencyCode, "; priced in USD");
        }
      }
    }
    // Only records of type 0 enter the catalogue. The test follows the price checks, so a record
    // of another type can still log a price warning before it is skipped.
    if (record.Type != 0) continue;
    catalogue.Consumable.push_back(CreateProductDesc(record, price, dollars->second, currency, 0));
  }
  return catalogue;
}

platform::Routine ShopCatalogue::RetrieveProductDatas() {
  // The waits below hold on to this pointer, so the client must stay alive until the routine ends,
  // even if CloudClientRef is changed meanwhile.
  cloud::CloudClient* client = CloudClientRef;
  if (!client) {
    Log::Warning("Shop: no backend client; the catalogue is not read");
    co_return;
  }
  // Without a limit: the shop's own time-out tells the player.
  co_await platform::WaitUntil{[client] { return client->GetReadiness() == cloud::Readiness::Available; }};

  cloud::CloudHandle versionRead = client->Get(std::string(VersionField));
  // Capturing the handle by reference works across the suspension because the local lives in the
  // coroutine's frame.
  co_await platform::WaitUntil{[&versionRead] { return versionRead->Done(); }};
  const cloud::Value* field = versionRead->Success() && versionRead->Result().exists
                                  ? versionRead->Result().fields.Find("v")
                                  : nullptr;
  std::optional<std::int32_t> serverVersion = field ? WholeNumber(*field) : std::nullopt;
  if (!serverVersion) {
    Log::Info("Shop: the catalogue version could not be read: ",
              versionRead->Success() ? "no whole number under \"v\"" : versionRead->Result().message);
    co_return;
  }
  // Any difference leads to a fresh read, also when the server's number is lower than the stored
  // one.
  if (*serverVersion == ShopVersion()) {
    if (std::optional<ShopProductDescsInventory> stored = ProductsJSON()) {
      EProductDatasReceived.Raise(std::make_shared<const ShopProductDescsInventory>(std::move(*stored)), false);
      co_return;
    }
  }

  cloud::CloudHandle productsRead = client->List(std::string(ProductsCollection));
  co_await platform::WaitUntil{[&productsRead] { return productsRead->Done(); }};
  if (!productsRead->Success()) {
    Log::Info("Shop: the products could not be read: ", productsRead->Result().message);
    co_return;
  }
  std::vector<FirestoreShopProduct> products;
  // Nothing is stored until the whole list has converted, so a failure in this loop leaves the
  // earlier catalogue and version as they were.
  for (const auto& [id, fields] : productsRead->Result().documents) {
    std::optional<FirestoreShopProduct> product = ToShopProduct(fields);
    if (!product) {
      // A document the record cannot hold fails the read, as the backend's conversion would.
      Log::Warning("Shop: the product document ", id.substr(0, 64), " is malformed; the catalogue is not read");
      co_return;
    }
    products.push_back(std::move(*product));
  }
  if (productsRead->Result().truncated) Log::Warning("Shop: the backend sent only the first products of the catalogue");

  auto catalogue = std::make_shared<ShopProductDescsInventory>(BuildCatalogue(products, CurrencyHelper::CurrencyCode));
  SetProductsJSON(*catalogue);
  SetShopVersion(*serverVersion);
  EProductDatasReceived.Raise(catalogue, true);
}
