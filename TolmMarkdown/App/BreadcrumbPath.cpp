/*
 * Builds the path bar's candidate rows from a document's segments, and makes file names fit to
 * display. The last segment is taken to be the file.
 */
#include "App/BreadcrumbPath.hpp"

#include <glib.h>

#include <memory>

namespace tolm::app {
namespace {

using Segment = session::BreadcrumbSegment;
using Kind = BreadcrumbPiece::Kind;

BreadcrumbPiece segmentView(const Segment& segment)
{
    return {segment.kind == Segment::Kind::file ? Kind::fileMenu : Kind::folderButton, segment};
}

BreadcrumbPiece separator(Kind kind)
{
    return {kind, std::nullopt};
}

} // namespace

std::vector<BreadcrumbPath::Row> BreadcrumbPath::alternatives(const std::vector<Segment>& segments)
{
    if (segments.empty()) {
        return {};
    }
    // This is the narrowest row and the last resort in each non-empty answer.
    const Row fileOnly{{Kind::fileMenu, segments.back()}};
    if (segments.size() == 1) {
        return {fileOnly};
    }
    Row full;
    for (const auto& segment : segments) {
        if (!full.empty()) {
            full.push_back(separator(Kind::chevron));
        }
        full.push_back(segmentView(segment));
    }
    if (segments.size() == 2) {
        return {full, fileOnly};
    }
    // For a, b, c, d.md the full row has seven pieces and this one five: a, chevron, ellipsis,
    // chevron, d.md.
    const Row collapsed{segmentView(segments.front()), separator(Kind::chevron), separator(Kind::ellipsis),
                        separator(Kind::chevron), fileOnly.front()};
    return {full, collapsed, fileOnly};
}

std::string BreadcrumbPath::displayName(const std::string& fileName)
{
    // GLib returns a newly allocated string, so the pointer frees it with g_free.
    const std::unique_ptr<gchar, decltype(&g_free)> name(g_filename_display_name(fileName.c_str()), &g_free);
    return name ? std::string(name.get()) : std::string();
}

std::string BreadcrumbPath::displayPath(const std::filesystem::path& path)
{
    return displayName(path.string());
}

} // namespace tolm::app
