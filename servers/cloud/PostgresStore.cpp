#include "Store.h"

namespace servers::cloud {

std::unique_ptr<Store> OpenPostgresStore(const std::string&, std::string* error) {
  if (error) *error = "PostgreSQL is not built in yet";
  return nullptr;
}

}  // namespace servers::cloud
