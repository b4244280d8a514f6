// The program under a given application ID, for the tests that need a second
// launch of it:  app-probe APPLICATION-ID [ARGUMENT]...

#include "App/Gtk/TolmMarkdownApp.hpp"
#include "Services/LaunchArguments.hpp"

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 2;
    }
    const std::string applicationID = argv[1];
    // The program's name stands first, as in a real start.
    argv[1] = argv[0];
    tolm::app::TolmMarkdownApp app(tolm::services::LaunchArguments::parse(argc - 1, argv + 1), applicationID);
    return app.run();
}
