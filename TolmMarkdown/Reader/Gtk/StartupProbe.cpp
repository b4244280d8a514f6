#include "Reader/Gtk/StartupProbe.hpp"

#include "Platform/GObjectPtr.hpp"

#include <cstdio>
#include <memory>

namespace tolm::reader::startupProbe {
namespace {

// Evaluated in the page's own world, where the diagram library lives; a
// frame is the engine's, so "still" means drawn as well as laid out. Only
// what the reader sees counts: a diagram drawn far below the view, or in the
// hidden box diagrams are measured in, leaves the screen as it was. A
// diagram in view waits from the moment the page asks for the diagram
// library, which it does once a diagram nears the view.
constexpr char kWaitUntilStill[] = R"js(
await document.fonts.ready;
const inView = (element) => {
    const box = element.getBoundingClientRect();
    return box.width > 0 && box.height > 0 && box.bottom > 0 && box.top < window.innerHeight &&
        box.right > 0 && box.left < window.innerWidth;
};
let changed = false;
const observer = new MutationObserver((records) => {
    changed = changed || records.some((record) => {
        const target = record.target.nodeType === Node.ELEMENT_NODE ? record.target : record.target.parentElement;
        return target !== null && target.isConnected && target.checkVisibility({ visibilityProperty: true }) &&
            inView(target);
    });
});
observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
const drawing = () => window.tolmmarkdownDiagramLibraryRequested === true &&
    [...document.querySelectorAll("#content .mermaid:not(.rendered):not(.failed)")].some(inView);
let quiet = 0;
while (quiet < 3) {
    await frame();
    quiet = changed || drawing() ? 0 : quiet + 1;
    changed = false;
}
observer.disconnect();
return true;
)js";

void print(const char* event)
{
    std::printf("%s %" G_GINT64_FORMAT "\n", event, g_get_monotonic_time());
    std::fflush(stdout);
}

} // namespace

bool requested()
{
    static const bool probing = g_getenv("TOLM_MARKDOWN_STARTUP_PROBE") != nullptr;
    return probing;
}

void reportLoadedAndStill(WebKitWebView* view, std::function<void()> done)
{
    print("first-page-loaded");
    webkit_web_view_call_async_javascript_function(
        view, kWaitUntilStill, -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<std::function<void()>> then(static_cast<std::function<void()>*>(data));
            if (const platform::GObjectPtr<JSCValue> value{
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr)}) {
                print("first-page-still");
            }
            (*then)();
        },
        new std::function<void()>(std::move(done)));
}

} // namespace tolm::reader::startupProbe
