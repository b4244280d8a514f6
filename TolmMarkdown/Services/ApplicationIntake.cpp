/*
 * Copies the URI of each opened file into a list and passes it on in one call.
 */
#include "Services/ApplicationIntake.hpp"

#include <string>
#include <vector>

namespace tolm::services {

ApplicationIntake::ApplicationIntake(Gio::Application& application, AppDelegate& delegate)
{
    // The handler keeps a reference to the delegate, so the delegate must outlive this connection.
    connection_ = application.signal_open().connect(
        [&delegate](const Gio::Application::type_vec_files& files, const Glib::ustring&) {
            std::vector<std::string> uris;
            uris.reserve(files.size());
            for (const auto& file : files) {
                uris.push_back(file->get_uri());
            }
            delegate.receive(uris);
        });
}

} // namespace tolm::services
