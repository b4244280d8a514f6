/*
 * Parses Markdown with cmark-gfm and returns the HTML as a std::string. Owning pointers free the
 * parser and the node tree.
 */
#include "CmarkReference.hpp"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <memory>

namespace tolm::bench {

namespace {

struct ParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};

} // namespace

std::string cmarkRenderHTML(std::string_view markdown)
{
    // Must run before the lookups below, which find an extension by name only once it is
    // registered.
    cmark_gfm_core_extensions_ensure_registered();
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (const char* name : {"table", "strikethrough", "tasklist"}) {
        cmark_parser_attach_syntax_extension(parser.get(), cmark_find_syntax_extension(name));
    }
    cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
    // The parser has to stay alive past this point, because the renderer below is handed the
    // extension list that belongs to it.
    std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));

    cmark_mem* allocator = cmark_get_default_mem_allocator();
    char* html = cmark_render_html_with_mem(document.get(), CMARK_OPT_DEFAULT,
                                            cmark_parser_get_syntax_extensions(parser.get()), allocator);
    // Copied first, since the buffer belongs to the allocator and must go back to that same one.
    std::string result(html);
    allocator->free(html);
    return result;
}

} // namespace tolm::bench
