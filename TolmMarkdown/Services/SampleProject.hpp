#pragma once

#include "Rendering/DocumentLoadError.hpp"

#include <tl/expected.hpp>

#include <filesystem>
#include <optional>

namespace tolm::services {

// The sample project ships with the program and is opened from the user's
// own copy, so that it can be edited and saved like any folder.

// $XDG_DATA_HOME/Tolm Markdown/Sample Project: returned as it is when
// anything exists there (an existing copy is never refreshed), else copied
// from the resources first. The copy is made in a temporary folder beside the
// target and renamed into place, so a copy that fails half-way leaves
// nothing that would later count as the sample. No sample in the resources
// is `notFound`, and then no folder is made; a failure of the file system
// is `unreadable` with its description.
tl::expected<std::filesystem::path, rendering::DocumentLoadError> prepareSampleProject();
tl::expected<std::filesystem::path, rendering::DocumentLoadError> prepareSampleProject(const std::filesystem::path& dataHome,
                                                                            const std::filesystem::path& resources);

// The "SampleProject" folder of the resource directory, if there is one.
std::optional<std::filesystem::path> sampleProjectResourceURL();
std::optional<std::filesystem::path> sampleProjectResourceURL(const std::filesystem::path& resources);

} // namespace tolm::services
