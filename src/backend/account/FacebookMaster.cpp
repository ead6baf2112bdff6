/*
 * Answers two lookups without using the connector's state: a dictionary value, where a missing key
 * reads the same as an empty value, and the picture address of an id.
 */
#include "backend/account/FacebookMaster.h"

namespace backend {

std::string FacebookMaster::GetDataValueForKey(const std::map<std::string, std::string>& dictionary,
                                               const std::string& key) {
  const auto found = dictionary.find(key);
  return found == dictionary.end() ? std::string() : found->second;
}

std::optional<std::string> FacebookMaster::FBIDToPictureURL(const std::string& id) {
  if (id.empty() || PictureHost.empty()) return std::nullopt;
  return PictureHost + "/" + id + "/picture?type=large&return_ssl_resources=1";
}

}  // namespace backend
