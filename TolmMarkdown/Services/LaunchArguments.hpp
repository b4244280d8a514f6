#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolm::services {

// The four launch switches of the program, each recognised only as a whole
// argument, and what is left for GApplication. GApplication's option parser
// refuses any argument that begins with "-" and is not one of its own, so the
// switches are taken out, and every other argument is handed on as the URI of
// the file or link it names: "--TolmMarkdownUITest" is then the file of that
// name in the working folder, not an option that stops the program.
struct LaunchArguments {
    static constexpr std::string_view kUITest = "-TolmMarkdownUITest";
    static constexpr std::string_view kSkipOnboarding = "-TolmMarkdownSkipOnboarding";
    static constexpr std::string_view kOpenSample = "-TolmMarkdownOpenSample";
    static constexpr std::string_view kOpenSampleFile = "-TolmMarkdownOpenSampleFile";

    bool uiTest = false;
    bool skipOnboarding = false;
    bool openSample = false;
    bool openSampleFile = false;
    // The program's name, then one URI per other argument, in order.
    std::vector<std::string> forApplication;

    bool operator==(const LaunchArguments&) const = default;

    // `argv` as main() receives it; its first element is the program's name.
    static LaunchArguments parse(int argc, const char* const* argv);
};

} // namespace tolm::services
