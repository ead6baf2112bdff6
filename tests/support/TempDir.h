#pragma once
// A fresh folder per test, removed afterwards; also the app's data folder while it lives.
#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
public:
  explicit TempDir(bool useAsDataDir = true);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return _path; }
  std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
  std::filesystem::path _path;
  bool _isDataDir;
};

// Root of the source tree (for assets, scripts): MAVO_SOURCE_DIR when set (CTest sets it), else
// the tree the tests were built from.
std::filesystem::path SourceDir();

}  // namespace testing_support
