#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolm::reader {

// The printed PDF written anew with each page's whole media box first filled
// with the reading colour, light (#fffefc) or dark (#202225), so the margins
// carry it too; every page keeps its own media box. Nothing when the bytes
// are no readable PDF with at least one page.
std::optional<std::string> redrawPages(std::string_view pdf, bool darkPages);

} // namespace tolm::reader
