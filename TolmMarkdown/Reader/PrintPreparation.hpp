#pragma once

#include <string>
#include <string_view>

// The scripts that prepare the reading page for a PDF export and take every
// change back afterwards: a print stylesheet with a fixed light or dark
// palette, tables split into one copy per body row for the print rules, and
// headings kept with the table after them. Text only; the web view runs them.
namespace tolm::reader::PrintPreparation {

// "tolmmarkdown-print-" and a new random upper-case UUID: the id of the
// injected style element and the owner mark of every wrapper it inserts.
std::string newIdentifier();

// The "@media print" block with the palette of light or dark pages.
std::string printStyleSheet(bool darkPages);

// The A4 page rule with 54 pt margins, a line feed, then printStyleSheet.
std::string printStylesheetWithPage(bool darkPages);

// Its value is true once the page is prepared; false, with nothing changed,
// when the document has no head.
std::string preparationScript(std::string_view identifier, std::string_view stylesheet);

// Undoes what the preparation of `identifier` did, and nothing else.
std::string cleanupScript(std::string_view identifier);

} // namespace tolm::reader::PrintPreparation
