#pragma once

#include "TolmMarkdownPreview/Host/PreviewPlugin.hpp"

#include <ostream>
#include <string>
#include <string_view>

namespace tolm::preview {

// The boundary between the parts. Every part travels in base64, whose
// alphabet holds neither "=" followed by "_" nor "_", so no body can contain it.
inline constexpr std::string_view kMHTMLBoundary = "----=_TolmMarkdownPreview_Part";

// A header value as printable ASCII: unchanged when it already is, else as
// RFC 2047 encoded words (UTF-8, base64), folded between words.
std::string mimeHeaderText(std::string_view text);

// Writes the preview as one MHTML document (multipart/related): the page
// first, located at `pageLocation`, then every attachment with its
// Content-ID, so that the page's "cid:" references find it.
void writeMHTML(std::ostream& out, const PreviewDocument& document, std::string_view pageLocation);

} // namespace tolm::preview
