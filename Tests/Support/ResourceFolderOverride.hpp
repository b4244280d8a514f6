/*
 * Redirects an environment variable to a new temporary folder and undoes that on destruction. The
 * variable belongs to the whole process, so nested overrides must end in reverse order.
 */
#pragma once

#include <gtest/gtest.h>

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace tolm::test {

// Points the program's resources at a fresh folder, `below` a temporary one,
// for the life of this object; the previous setting comes back afterwards.
class ResourceFolderOverride {
public:
    // The path must be relative: joining an absolute one would discard the temporary root and put
    // the folder outside what the destructor removes.
    explicit ResourceFolderOverride(const std::filesystem::path& below)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolm-resources-XXXXXX").string();
        // Replaces the X characters in place, so the pattern then holds the real folder name.
        EXPECT_NE(g_mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        folder_ = root_ / below;
        std::filesystem::create_directories(folder_);
        if (const char* previous = std::getenv(kVariable)) {
            // Copied because setting the variable may invalidate the pointer from getenv.
            saved_ = previous;
        }
        ::setenv(kVariable, folder_.c_str(), 1);
    }

    ~ResourceFolderOverride()
    {
        if (saved_) {
            ::setenv(kVariable, saved_->c_str(), 1);
        } else {
            ::unsetenv(kVariable);
        }
        // The overload with an error code reports a failed removal without throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    ResourceFolderOverride(const ResourceFolderOverride&) = delete;
    ResourceFolderOverride& operator=(const ResourceFolderOverride&) = delete;

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    static constexpr const char* kVariable = "TOLM_MARKDOWN_RESOURCES";

    std::filesystem::path root_;
    std::filesystem::path folder_;
    // Empty when the variable was unset, which is distinct from set to an empty string.
    std::optional<std::string> saved_;
};

} // namespace tolm::test
