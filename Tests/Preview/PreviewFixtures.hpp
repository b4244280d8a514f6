#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::preview::test {

// A fresh folder under the temporary directory, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `contents` to the relative path, creating folders on the way.
    std::filesystem::path write(const std::string& relativePath, std::string_view contents) const;

private:
    std::filesystem::path path_;
};

struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0;
};

// A PNG of one colour.
std::string solidPNG(Colour colour, int width = 40, int height = 30);

// One part of an MHTML document, its body decoded.
struct MHTMLPart {
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;
};

struct MHTMLDocument {
    std::map<std::string, std::string> headers;
    std::vector<MHTMLPart> parts;
};

// Reads what the host writes (base64 parts); nothing when it is malformed.
std::optional<MHTMLDocument> parseMHTML(std::string_view text);

std::string readFile(const std::filesystem::path& path);

struct CommandResult {
    int exitStatus = -1;
    std::string out;
    std::string err;
};

CommandResult runCommand(const std::vector<std::string>& arguments);

} // namespace tolm::preview::test
