/*
 * Builds, as text, the style sheet and the two page scripts of a PDF export. Two constant tables
 * feed the style sheet, which travels into the preparation script as a JSON literal. One
 * identifier goes into both scripts and ties them together: the style element that carries it also
 * holds the function that puts the tables back. The cleanup therefore needs the same identifier,
 * and that element still in the page. Nothing here keeps state between calls.
 */
#include "Reader/PrintPreparation.hpp"

#include "Platform/UUIDText.hpp"
#include "Reader/PageScript.hpp"

#include <array>
#include <utility>

namespace tolm::reader::PrintPreparation {
namespace {

// One custom property with a colour for each kind of page; printStyleSheet writes just one of the
// two.
struct PaletteEntry {
    std::string_view property;
    std::string_view light;
    std::string_view dark;
};

// The array size must follow the rows: with a row too few the last entry stays empty, and
// printStyleSheet would write it as a bare ": ;". The --print- rows are the ones kHighlightRules
// refers to.
constexpr std::array<PaletteEntry, 13> kPalette = {{
    {"--reading", "#fffefc", "#202225"},
    {"--text", "#242424", "#f1f1ef"},
    {"--secondary", "#6f716f", "#a4a7aa"},
    {"--border", "#e3e1dc", "#35383b"},
    {"--accent", "#345e50", "#a0c5b7"},
    {"--code-bg", "#f3f1ec", "#2a2d31"},
    {"--table-head", "#f6f4ef", "#2a2d31"},
    {"--quote", "#6f716f", "#a4a7aa"},
    {"--print-keyword", "#8b4d3b", "#e3a08a"},
    {"--print-string", "#2f6f4e", "#9dccae"},
    {"--print-number", "#9a6230", "#e2b07a"},
    {"--print-comment", "#6f716f", "#8e9398"},
    {"--print-title", "#2d5f8a", "#9ec3e6"},
}};

// A property named here needs its row in kPalette; when var() finds no value, the text takes its
// inherited colour instead.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kHighlightRules = {{
    {".hljs-keyword, .hljs-selector-tag, .hljs-built_in", "--print-keyword"},
    {".hljs-string, .hljs-attr", "--print-string"},
    {".hljs-number, .hljs-literal", "--print-number"},
    {".hljs-comment", "--print-comment"},
    {".hljs-title, .hljs-function, .hljs-name", "--print-title"},
}};

// ID and STYLESHEET are JSON string literals when substituted.
constexpr std::string_view kPreparation = R"js((() => {
  const head = document.head;
  if (!head) { return false; }
  const id = ID;
  const style = document.createElement('style');
  style.id = id;
  style.textContent = STYLESHEET;
  head.appendChild(style);
  const restorations = [];
  style.tolmmarkdownRestoreRows = () => {
    for (let i = restorations.length - 1; i >= 0; i -= 1) { restorations[i](); }
  };
  for (const table of document.querySelectorAll('article .table-scroll > table')) {
    const rows = Array.from(table.querySelectorAll(':scope > tbody > tr'));
    if (rows.length === 0) { continue; }
    const container = document.createElement('div');
    container.className = 'tolmmarkdown-print-table';
    container.style.display = 'none';
    table.after(container);
    const hadOriginal = table.hasAttribute('data-tolmmarkdown-print-original');
    const original = table.getAttribute('data-tolmmarkdown-print-original');
    table.setAttribute('data-tolmmarkdown-print-original', '');
    restorations.push(() => {
      if (hadOriginal) {
        table.setAttribute('data-tolmmarkdown-print-original', original);
      } else {
        table.removeAttribute('data-tolmmarkdown-print-original');
      }
      container.remove();
    });
    let columns = rows[0].cells.length;
    if (columns === 0) {
      const first = table.querySelector('tr');
      columns = first ? first.cells.length : 0;
    }
    if (columns < 1) { columns = 1; }
    const tableHead = table.querySelector(':scope > thead');
    rows.forEach((row, index) => {
      const rowBox = document.createElement('div');
      rowBox.className = 'tolmmarkdown-print-row';
      const copy = table.cloneNode(false);
      copy.removeAttribute('id');
      copy.removeAttribute('data-tolmmarkdown-print-original');
      const colgroup = document.createElement('colgroup');
      for (let c = 0; c < columns; c += 1) {
        const col = document.createElement('col');
        col.style.width = (100 / columns) + '%';
        colgroup.appendChild(col);
      }
      copy.appendChild(colgroup);
      if (index === 0 && tableHead) { copy.appendChild(tableHead.cloneNode(true)); }
      const body = document.createElement('tbody');
      body.appendChild(row.cloneNode(true));
      copy.appendChild(body);
      rowBox.appendChild(copy);
      container.appendChild(rowBox);
    });
  }
  const headings = document.querySelectorAll(
    'article h1, article h2, article h3, article h4, article h5, article h6');
  for (const heading of headings) {
    const follower = heading.nextElementSibling;
    if (!follower || !follower.matches('.table-scroll, table')) { continue; }
    const stop = follower.nextSibling;
    const keep = document.createElement('div');
    keep.className = 'tolmmarkdown-print-keep';
    keep.dataset.tolmmarkdownPrintOwner = id;
    keep.style.display = 'contents';
    heading.parentNode.insertBefore(keep, heading);
    let node = heading;
    while (node && node !== stop) {
      const next = node.nextSibling;
      keep.appendChild(node);
      node = next;
    }
  }
  return true;
})())js";

// The style element goes last because the function that restores the tables hangs on it. Moving
// each first child to just before its wrapper keeps the order of the nodes, and wrappers with
// another owner are passed over. A second run finds nothing to undo and still yields true.
constexpr std::string_view kCleanup = R"js((() => {
  const id = ID;
  const style = document.getElementById(id);
  if (style && typeof style.tolmmarkdownRestoreRows === 'function') { style.tolmmarkdownRestoreRows(); }
  for (const keep of Array.from(document.querySelectorAll('[data-tolmmarkdown-print-owner]'))) {
    if (keep.dataset.tolmmarkdownPrintOwner !== id || !keep.parentNode) { continue; }
    while (keep.firstChild) { keep.parentNode.insertBefore(keep.firstChild, keep); }
    keep.remove();
  }
  const left = document.getElementById(id);
  if (left) { left.remove(); }
  return true;
})())js";

// `script` with every occurrence of `placeholder` replaced by `value`.
std::string substituted(std::string_view script, std::string_view placeholder, std::string_view value)
{
    std::string out;
    std::size_t copied = 0;
    // The search goes on behind the placeholder in `script`, not in `out`, so an inserted value is
    // never searched itself. `placeholder` must not be empty, or the position would never advance.
    for (std::size_t at = script.find(placeholder); at != std::string_view::npos;
         at = script.find(placeholder, at + placeholder.size())) {
        out.append(script.substr(copied, at - copied));
        out.append(value);
        copied = at + placeholder.size();
    }
    // The rest after the last match, or the whole script when there was none.
    out.append(script.substr(copied));
    return out;
}

} // namespace

// Call it once for each preparation and keep the result, since the cleanup finds its elements by
// this text alone.
std::string newIdentifier() { return "tolmmarkdown-print-" + platform::randomUUIDText(); }

std::string printStyleSheet(bool darkPages)
{
    // A page in the dark theme has the class "dark" on its html element, and a rule for html.dark
    // outranks one for :root. Naming both gives the chosen palette to either theme, so a dark page
    // can be printed light.
    std::string sheet = "@media print {\n  :root, html.dark {\n    color-scheme: ";
    sheet += darkPages ? "dark" : "light";
    sheet += ";\n";
    for (const PaletteEntry& entry : kPalette) {
        sheet += "    ";
        sheet += entry.property;
        sheet += ": ";
        sheet += darkPages ? entry.dark : entry.light;
        sheet += ";\n";
    }
    sheet += "  }\n";
    for (const auto& [selectors, property] : kHighlightRules) {
        sheet += "  ";
        sheet += selectors;
        // With !important the colour wins over ordinary rules for the same elements, whatever
        // their order or specificity.
        sheet += " { color: var(";
        sheet += property;
        sheet += ") !important; }\n";
    }
    sheet += "}";
    return sheet;
}

std::string printStylesheetWithPage(bool darkPages)
{
    // A4 is about 595 by 842 pt, so margins of 54 pt leave about 487 by 734 pt for the text.
    return "@page { size: A4 portrait; margin: 54pt; }\n" + printStyleSheet(darkPages);
}

// A table of three body rows and four columns gets three copies of one row each, with columns of
// 25%, and only the first copy repeats the head. Separate tables share no column widths, hence the
// fixed ones. The literals bring their own quotes, so the script has none around its placeholders.
std::string preparationScript(std::string_view identifier, std::string_view stylesheet)
{
    // The stylesheet goes in last, so nothing in it is taken for a placeholder.
    return substituted(substituted(kPreparation, "= ID;", "= " + jsonStringLiteral(identifier) + ";"), "STYLESHEET",
                       jsonStringLiteral(stylesheet));
}

std::string cleanupScript(std::string_view identifier)
{
    // The match takes in the equals sign and the semicolon, so both are written back around the
    // literal.
    return substituted(kCleanup, "= ID;", "= " + jsonStringLiteral(identifier) + ";");
}

} // namespace tolm::reader::PrintPreparation
