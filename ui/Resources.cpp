/*
 * Finds embedded bytes by exact, case-sensitive name in a linear scan of the generated table; the
 * first match wins, and the returned span points at the table's own data, uncopied.
 */
#include "ui/Resources.h"

#include "ui/Exception.h"

namespace ui {

std::optional<std::span<const std::uint8_t>> TryFindResource(std::string_view name) {
  for (std::size_t i = 0; i < kEmbeddedResourceCount; ++i)
    if (name == kEmbeddedResources[i].name)
      return std::span<const std::uint8_t>(kEmbeddedResources[i].data, kEmbeddedResources[i].size);
  return std::nullopt;
}

std::span<const std::uint8_t> FindResource(std::string_view name) {
  if (auto r = TryFindResource(name)) return *r;
  throw EResourceError("Resource '" + String(name) + "' not found");
}

}  // namespace ui
