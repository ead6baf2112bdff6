/*
 * Looks for a font by its exact file name, first directly in a few known folders and then by
 * walking the whole system font tree, and returns the first match.
 */
#include "platform/render/FontFiles.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace platform::render {

std::filesystem::path FindFontFile(std::string_view fileName) {
  namespace fs = std::filesystem;
  // Passing ec makes the filesystem calls report errors here instead of throwing; an error during
  // the walk ends it.
  std::error_code ec;
  std::vector<fs::path> roots;
  // An empty variable counts as unset.
  if (const char* dir = std::getenv("MAVO_FONT_DIR"); dir && *dir) roots.emplace_back(dir);
  roots.emplace_back("/usr/share/fonts/truetype/dejavu");
  roots.emplace_back("/usr/share/fonts/truetype/wqy");
  for (const fs::path& root : roots) {
    fs::path candidate = root / fileName;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  // Other distributions put them elsewhere below the font folder.
  for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->path().filename() == fileName) return it->path();
  return {};
}

}  // namespace platform::render
