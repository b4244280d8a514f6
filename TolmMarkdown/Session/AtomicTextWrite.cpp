#include "Session/AtomicTextWrite.hpp"

#include "Platform/AtomicFileWrite.hpp"

namespace tolm::session {

tl::expected<void, std::error_code> writeTextAtomically(std::string_view text, const std::filesystem::path& target)
{
    return platform::writeFileAtomically(target, text);
}

} // namespace tolm::session
