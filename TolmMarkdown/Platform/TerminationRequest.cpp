/*
 * Turns SIGTERM into a call of a stored function on the creating thread's default main context,
 * from construction until destruction.
 */
#include "Platform/TerminationRequest.hpp"

#include <glib-unix.h>

#include <csignal>

namespace tolm::platform {

TerminationRequest::TerminationRequest(std::function<void()> requested)
    : requested_(std::move(requested)), source_(g_unix_signal_source_new(SIGTERM))
{
    // GLib keeps a bare pointer to requested_, so this object must stay at its address while the
    // source is attached.
    g_source_set_callback(
        source_,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            // Keeps the source, so a second SIGTERM calls the function again.
            return G_SOURCE_CONTINUE;
        },
        &requested_, nullptr);
    g_source_attach(source_, g_main_context_get_thread_default());
}

TerminationRequest::~TerminationRequest()
{
    // GLib restores the default action once no source watches the signal.
    g_source_destroy(source_);
    g_source_unref(source_);
}

} // namespace tolm::platform
