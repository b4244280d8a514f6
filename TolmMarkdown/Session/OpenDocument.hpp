#pragma once

#include "Platform/Date.hpp"
#include "Rendering/RenderedMarkdown.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tolm::session {

// The document a window shows. Equal only when every field is, so a reload of
// an unchanged file (a new generation) still replaces and redraws it.
struct OpenDocument {
    std::filesystem::path url;                // standardized
    std::string displayName;                  // the URL's last component
    std::optional<std::string> relativePath;  // below the listed folder holding it; none outside every folder
    std::string identity;                     // fileIdentity of the file
    std::string source;                       // the text as last read or saved
    std::optional<platform::Date> modifiedAt;           // none when it could not be read
    rendering::RenderedMarkdown rendered;
    std::int64_t generation = 0;  // +1 over the document shown before a load, 1 when none was
    std::optional<std::string> draft;  // the editor's text while editing
    bool isDirty = false;

    bool operator==(const OpenDocument&) const = default;
};

} // namespace tolm::session
