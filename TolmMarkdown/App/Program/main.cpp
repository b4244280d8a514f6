// The desktop program: `tolm-markdown [FILE|URL]...`.

#include "App/Gtk/TolmMarkdownApp.hpp"
#include "Services/LaunchArguments.hpp"

int main(int argc, char** argv)
{
    tolm::app::TolmMarkdownApp app(tolm::services::LaunchArguments::parse(argc, argv));
    return app.run();
}
