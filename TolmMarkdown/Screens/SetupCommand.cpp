/*
 * Builds the terminal command that runs the bundled setup script, quoted so that spaces and shell
 * characters in its path stay literal, and tells a build tree from an installation by its files.
 */
#include "Screens/SetupCommand.hpp"

#include "Platform/BundleResources.hpp"

#include <system_error>

namespace tolm::screens {

std::string singleQuotedShellWord(std::string_view text)
{
    std::string word = "'";
    for (char c : text) {
        if (c == '\'') {
            // Closes the quotes, adds an escaped apostrophe and reopens them: it's becomes
            // 'it'\''s'.
            word += "'\\''";
        } else {
            word += c;
        }
    }
    return word + "'";
}

std::string setupCommand(const std::filesystem::path& script)
{
    return "sh " + singleQuotedShellWord(script.string());
}

std::optional<std::string> bundledSetupCommand()
{
    const auto script = platform::bundleResourcePath(kSetupScriptName, kSetupScriptExtension);
    if (!script) {
        return std::nullopt;
    }
    // The user may run it from any folder.
    std::error_code error;
    const auto absolute = std::filesystem::absolute(*script, error);
    // If the path cannot be made absolute, it is used as found.
    return setupCommand(error ? *script : absolute);
}

bool isDevelopmentBuild(const std::filesystem::path& resourceDirectory)
{
    std::filesystem::path directory = resourceDirectory;
    // A trailing slash leaves an empty last component, which would use up one of the two climbs:
    // /b/app/res/ must lead to /b.
    if (directory.filename().empty()) {
        directory = directory.parent_path();
    }
    std::error_code error;
    return std::filesystem::is_regular_file(directory.parent_path().parent_path() / "CMakeCache.txt", error);
}

} // namespace tolm::screens
