#pragma once
// Pictures and designed forms built into the executable.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ui/Types.h"

namespace ui {

struct EmbeddedResource {
  const char* name;
  const std::uint8_t* data;
  std::size_t size;
};

// Raises EResourceError naming the resource when it is not built in.
std::span<const std::uint8_t> FindResource(std::string_view name);
std::optional<std::span<const std::uint8_t>> TryFindResource(std::string_view name);

// The generated table of the executable (cmake/EmbedResources.cmake).
extern const EmbeddedResource kEmbeddedResources[];
extern const std::size_t kEmbeddedResourceCount;

}  // namespace ui
