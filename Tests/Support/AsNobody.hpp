#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace tolm::test {

// Permissions do not stop root, so tests of an unreadable file run their
// checks as the unprivileged "nobody" (uid 65534) for the object's lifetime.
// Run without privileges, nothing changes. Only the effective user changes,
// so the test can become root again at the end.
class AsNobody {
public:
    AsNobody() : changed_(::geteuid() != 0 || ::seteuid(kNobody) == 0) {}
    ~AsNobody()
    {
        if (::geteuid() != saved_) {
            [[maybe_unused]] const int ignored = ::seteuid(saved_);
        }
    }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;

    bool changed() const { return changed_; }

    // Lets nobody into `folder` and the folders above it, up to (not
    // including) the system's temporary folder, which tests make private.
    static void openToEveryone(const std::filesystem::path& folder)
    {
        const std::filesystem::path top = std::filesystem::temp_directory_path();
        for (std::filesystem::path step = folder; step != top && step.has_relative_path();
             step = step.parent_path()) {
            if (std::mismatch(top.begin(), top.end(), step.begin(), step.end()).first != top.end()) {
                return;  // not under the temporary folder: leave it alone
            }
            ::chmod(step.c_str(), 0777);
        }
    }

    // Runs `step` as nobody while `folder` can be neither listed nor entered,
    // as a hung mount would bar it, then opens it again. False, with nothing
    // run, when privileges cannot be dropped.
    [[nodiscard]] static bool whileBarred(const std::filesystem::path& folder, const std::function<void()>& step)
    {
        openToEveryone(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::none);
        bool changed = false;
        {
            const AsNobody nobody;
            changed = nobody.changed();
            if (changed) {
                step();
            }
        }
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        return changed;
    }

private:
    static constexpr uid_t kNobody = 65534;
    uid_t saved_ = ::geteuid();
    bool changed_;
};

} // namespace tolm::test
