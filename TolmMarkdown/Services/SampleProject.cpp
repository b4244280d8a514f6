/*
 * Gives the user an editable copy of the bundled sample folder and returns its path. An existing
 * target ends the work early; otherwise the sample is copied into a temporary sibling, given its
 * final permissions and renamed into place. Once the temporary folder exists, a failed step skips
 * the remaining ones and meets a single cleanup block.
 */
#include "Services/SampleProject.hpp"

#include "Platform/BundleResources.hpp"
#include "Platform/SystemError.hpp"

#include <glib.h>

#include <string>
#include <system_error>

namespace tolm::services {
namespace {

rendering::DocumentLoadError fileSystemError(const std::error_code& error)
{
    return rendering::DocumentLoadError::unreadable(error.message());
}

} // namespace

std::optional<std::filesystem::path> sampleProjectResourceURL(const std::filesystem::path& resources)
{
    std::error_code error;
    const auto url = resources / "SampleProject";
    // The link itself is examined, not what it points to, so a dangling link counts as present.
    if (std::filesystem::symlink_status(url, error).type() == std::filesystem::file_type::not_found || error) {
        return std::nullopt;
    }
    return url;
}

std::optional<std::filesystem::path> sampleProjectResourceURL()
{
    return sampleProjectResourceURL(platform::bundleResourceDirectory());
}

tl::expected<std::filesystem::path, rendering::DocumentLoadError> prepareSampleProject(const std::filesystem::path& dataHome,
                                                                            const std::filesystem::path& resources)
{
    std::error_code error;
    std::filesystem::create_directories(dataHome, error);
    if (error) {
        return tl::unexpected(fileSystemError(error));
    }
    const auto parent = dataHome / "Tolm Markdown";
    const auto target = parent / "Sample Project";
    if (std::filesystem::symlink_status(target, error).type() != std::filesystem::file_type::not_found) {
        return target;
    }
    // Looked up before the parent folder is made, so a missing sample leaves no empty folder
    // behind.
    const auto resource = sampleProjectResourceURL(resources);
    if (!resource) {
        return tl::unexpected(rendering::DocumentLoadError::notFound());
    }
    std::filesystem::create_directories(parent, error);
    if (error) {
        return tl::unexpected(fileSystemError(error));
    }

    // The temporary folder shares the target's parent so that the rename normally stays within one
    // file system, where it takes effect in one step.
    std::string pattern = (parent / ".Sample Project-XXXXXX").string();
    // The X characters are replaced in the string itself, so afterwards pattern holds the real
    // folder name. Mode 0700 keeps the folder private while it is being filled.
    if (g_mkdtemp_full(pattern.data(), 0700) == nullptr) {
        return tl::unexpected(fileSystemError(platform::systemError()));
    }
    const std::filesystem::path temporary = pattern;
    // The destination already exists, so the contents of the sample go straight into it. Symbolic
    // links are copied as links.
    std::filesystem::copy(*resource, temporary,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                          error);
    if (!error) {
        // Widens the folder from 0700 to 0755; the copy does not change the mode of a folder that
        // already exists.
        std::filesystem::permissions(temporary, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                    std::filesystem::perms::group_exec |
                                                    std::filesystem::perms::others_read |
                                                    std::filesystem::perms::others_exec,
                                     error);
    }
    if (!error) {
        std::filesystem::rename(temporary, target, error);
    }
    if (error) {
        // A separate code keeps the cleanup from overwriting the error that is reported below.
        std::error_code ignored;
        std::filesystem::remove_all(temporary, ignored);
        // Another start may have put its copy in place meanwhile.
        if (std::filesystem::symlink_status(target, ignored).type() != std::filesystem::file_type::not_found) {
            return target;
        }
        return tl::unexpected(fileSystemError(error));
    }
    return target;
}

tl::expected<std::filesystem::path, rendering::DocumentLoadError> prepareSampleProject()
{
    return prepareSampleProject(g_get_user_data_dir(), platform::bundleResourceDirectory());
}

} // namespace tolm::services
