#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::screens {

// The resource that configures other editors, run by the user from a terminal.
inline constexpr std::string_view kSetupScriptName = "tolmmarkdown-setup";
inline constexpr std::string_view kSetupScriptExtension = "sh";

// `text` as one single-quoted shell word: each apostrophe becomes '\''.
std::string singleQuotedShellWord(std::string_view text);
// "sh '<script>'", the script's path as one shell word.
std::string setupCommand(const std::filesystem::path& script);
// The command for the setup script in the application's resources, or nothing
// when the resources hold none.
std::optional<std::string> bundledSetupCommand();
// Whether the resources are those of a build tree rather than an
// installation (a "CMakeCache.txt" two levels above them): the command then
// stops working when that build is replaced.
bool isDevelopmentBuild(const std::filesystem::path& resourceDirectory);

} // namespace tolm::screens
