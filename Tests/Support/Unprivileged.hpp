#pragma once

#include <sys/types.h>
#include <unistd.h>

namespace tolm::test {

// Permissions do not stop root, so a test of a refused access runs as the
// unprivileged "nobody" for the life of this object. `changed()` is false
// when the process cannot switch (it then skips).
class Unprivileged {
public:
    Unprivileged() : changed_(::geteuid() != 0 || ::seteuid(65534) == 0) {}
    ~Unprivileged()
    {
        if (::geteuid() != saved_) {
            [[maybe_unused]] const int ignored = ::seteuid(saved_);
        }
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    bool changed() const { return changed_; }

private:
    uid_t saved_ = ::geteuid();
    bool changed_;
};

} // namespace tolm::test
