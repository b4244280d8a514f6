#include "Services/LaunchArguments.hpp"

#include "Platform/GObjectPtr.hpp"

#include <gio/gio.h>

namespace tolm::services {
namespace {

// GIO's own reading of a command-line argument (a URI with a scheme, else a
// path against the working folder), as a URI text GApplication takes as is.
std::string argumentURI(const char* argument)
{
    const platform::GObjectPtr<GFile> file(g_file_new_for_commandline_arg(argument));
    char* uri = g_file_get_uri(file.get());
    std::string text = uri != nullptr ? uri : "";
    g_free(uri);
    return text;
}

} // namespace

LaunchArguments LaunchArguments::parse(int argc, const char* const* argv)
{
    LaunchArguments result;
    result.forApplication.emplace_back(argc > 0 && argv[0] != nullptr ? argv[0] : "tolm-markdown");
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index] != nullptr ? argv[index] : "";
        if (argument == kUITest) {
            result.uiTest = true;
        } else if (argument == kSkipOnboarding) {
            result.skipOnboarding = true;
        } else if (argument == kOpenSample) {
            result.openSample = true;
        } else if (argument == kOpenSampleFile) {
            result.openSampleFile = true;
        } else if (!argument.empty()) {
            result.forApplication.push_back(argumentURI(argv[index]));
        }
    }
    return result;
}

} // namespace tolm::services
