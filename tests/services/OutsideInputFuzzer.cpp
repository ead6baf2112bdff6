// Any bytes as what comes from outside the program to this subsystem: the house-ad server's reply and
// its picture addresses, a product document of the backend, the stored ad settings and the stored
// catalogue. Nothing crashes; what is accepted stays inside the checked forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/cloud/WireFormat.h"
#include "platform/json/Json.h"
#include "platform/json/JsonRecord.h"
#include "services/ads/BaseLocalAdProvider.h"
#include "services/shop/ShopCatalogue.h"
#include "session/ports/DynamicAdSettings.h"
#include "session/ports/ProductDesc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string error;
  if (auto reply = BaseLocalAdProvider::ParseReply(text, &error)) {
    if (reply->AdURLs.size() > BaseLocalAdProvider::MaxAdURLs || reply->Version < 0) std::abort();
    for (const std::string& url : reply->AdURLs)
      if (auto name = BaseLocalAdProvider::PictureFileName(url))
        if (name->empty() || name->find('/') != std::string::npos || name->find('\\') != std::string::npos ||
            *name == "." || *name == "..")
          std::abort();
  }
  if (auto name = BaseLocalAdProvider::PictureFileName(text))
    if (name->find('/') != std::string::npos || name->front() == '.') std::abort();

  const platform::Json json = platform::Json::parse(text, nullptr, false);
  if (json.is_object()) ShopCatalogue::ToShopProduct(platform::cloud::FieldsFromWire(json));

  try {
    DynamicAdSettingsData settings;
    platform::OverwriteFromJsonText(text, settings);
  } catch (const platform::JsonReadError&) {
  }
  try {
    ShopProductDescsInventory catalogue;
    platform::OverwriteFromJsonText(text, catalogue);
    for (const ProductDesc& product : catalogue.Consumable)
      if (product.Specification != ProductDesc::ProductSpecification::ConsumableCoin &&
          product.Specification != ProductDesc::ProductSpecification::RewardedAd)
        std::abort();
  } catch (const platform::JsonReadError&) {
  }
  return 0;
}
