#pragma once

namespace tolm::rendering {

// Only the preview plug-in uses finderPreview, which renders links to other
// documents as plain spans.
enum class MarkdownRenderMode { reader, finderPreview };

} // namespace tolm::rendering
