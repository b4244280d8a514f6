#pragma once

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolm::test {

// A fresh folder under the system's temporary folder, removed with its
// contents when the fixture ends. Its path has symbolic links resolved, so
// tests can compare it with resolved results.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        GError* error = nullptr;
        char* made = g_dir_make_tmp("tolm-test-XXXXXX", &error);
        if (made == nullptr) {
            g_clear_error(&error);
            throw std::runtime_error("cannot make a temporary folder");
        }
        path_ = std::filesystem::canonical(made);
        g_free(made);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes `contents` to the relative path, making the folders on the way.
    std::filesystem::path write(const std::string& relative, std::string_view contents = {}) const
    {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        return file;
    }

    std::filesystem::path makeFolder(const std::string& relative) const
    {
        const std::filesystem::path folder = path_ / relative;
        std::filesystem::create_directories(folder);
        return folder;
    }

private:
    std::filesystem::path path_;
};

} // namespace tolm::test
