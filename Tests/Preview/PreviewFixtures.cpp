/*
 * Gives the tests throwaway folders, one-colour PNG data, a reader for MHTML text and a way to run
 * a program and collect its output. The reader splits the text at the boundary named in the top
 * headers, passes each header block through parseHeaders, decodes the base64 bodies and gives up
 * with nothing at the first step that does not fit. A folder that cannot be made or a PNG that
 * cannot be encoded throws, whereas a program that cannot be started is reported in the returned
 * CommandResult.
 */
#include "PreviewFixtures.hpp"

#include "Platform/GObjectPtr.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace tolm::preview::test {

TemporaryFolder::TemporaryFolder()
{
    GError* error = nullptr;
    // GLib puts random characters in place of the six X's and creates the folder, so two that live
    // at the same time get different paths.
    gchar* made = g_dir_make_tmp("tolm-preview-XXXXXX", &error);
    if (made == nullptr) {
        // The text is copied first, because g_clear_error frees the string that error->message
        // points to.
        const std::string message = error != nullptr ? error->message : "g_dir_make_tmp failed";
        g_clear_error(&error);
        throw std::runtime_error(message);
    }
    path_ = made;
    g_free(made);
}

TemporaryFolder::~TemporaryFolder()
{
    // Errors are collected here instead of thrown: a failing test may be unwinding an exception
    // when this destructor runs.
    std::error_code error;
    // Let a test's chmod not stand in the way of the clean-up.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Changing permissions follows a link, so without this test a file outside the folder
        // could get a new mode.
        if (!it->is_symlink()) {
            // The iterator yields a folder before it goes into it. Adding the owner's rights at
            // this point turns mode 0000 into 0700 just in time for the next increment to open it.
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        }
    }
    std::filesystem::remove_all(path_, error);
}

std::filesystem::path TemporaryFolder::write(const std::string& relativePath, std::string_view contents) const
{
    // relativePath must not be absolute, since the / operator would then drop path_.
    const std::filesystem::path file = path_ / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return file;
}

std::string solidPNG(Colour colour, int width, int height)
{
    const platform::GObjectPtr<GdkPixbuf> pixbuf(gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height));
    // The fill value is laid out as 0xRRGGBBAA, so {255, 0, 0} gives 0xFF0000FF. The pixbuf has no
    // alpha channel, so the last byte has no effect.
    gdk_pixbuf_fill(pixbuf.get(), (guint32(colour.red) << 24) | (guint32(colour.green) << 16) |
                                      (guint32(colour.blue) << 8) | 0xFF);
    gchar* buffer = nullptr;
    gsize size = 0;
    const gboolean saved = gdk_pixbuf_save_to_buffer(pixbuf.get(), &buffer, &size, "png", nullptr, nullptr);
    if (!saved) {
        throw std::runtime_error("cannot encode a PNG");
    }
    // The length is passed on because PNG data contains NUL bytes.
    std::string png(buffer, size);
    g_free(buffer);
    return png;
}

namespace {

std::string lowercased(std::string text)
{
    for (char& c : text) {
        c = g_ascii_tolower(c);
    }
    return text;
}

// Header lines up to the first empty line; folded lines are joined.
std::map<std::string, std::string> parseHeaders(std::string_view block)
{
    std::map<std::string, std::string> headers;
    std::string lastName;
    std::size_t start = 0;
    while (start < block.size()) {
        std::size_t end = block.find("\r\n", start);
        if (end == std::string_view::npos) {
            end = block.size();
        }
        const std::string_view line = block.substr(start, end - start);
        // After a last line without CRLF this lands two past the end of the block, which the loop
        // condition accepts as finished.
        start = end + 2;
        // A line that starts with a space or tab continues the header before it. That one
        // character is replaced by a single space, so "a" followed by a folded " b" becomes "a b".
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lastName.empty()) {
            headers[lastName] += " " + std::string(line.substr(1));
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        lastName = lowercased(std::string(line.substr(0, colon)));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') {
            value.remove_prefix(1);
        }
        // A repeated name keeps its last value.
        headers[lastName] = std::string(value);
    }
    return headers;
}

std::optional<std::string> boundaryOf(const std::string& contentType)
{
    // The match needs lower case and quotes: boundary="abc" gives abc, and an unquoted value gives
    // nothing.
    const std::string key = "boundary=\"";
    const std::size_t at = contentType.find(key);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t end = contentType.find('"', at + key.size());
    if (end == std::string::npos) {
        return std::nullopt;
    }
    return contentType.substr(at + key.size(), end - at - key.size());
}

} // namespace

std::optional<MHTMLDocument> parseMHTML(std::string_view text)
{
    const std::size_t headerEnd = text.find("\r\n\r\n");
    if (headerEnd == std::string_view::npos) {
        return std::nullopt;
    }
    MHTMLDocument document;
    document.headers = parseHeaders(text.substr(0, headerEnd + 2));
    // A missing content type is read as an empty string, in which no boundary is found, so the
    // document is refused below.
    const auto boundary = boundaryOf(document.headers["content-type"]);
    if (!boundary) {
        return std::nullopt;
    }
    const std::string delimiter = "--" + *boundary;
    std::size_t at = text.find(delimiter + "\r\n", headerEnd);
    while (at != std::string_view::npos) {
        const std::size_t partStart = at + delimiter.size() + 2;
        const std::size_t next = text.find("\r\n" + delimiter, partStart);
        if (next == std::string_view::npos) {
            return std::nullopt;
        }
        // The part keeps the CRLF in front of the next delimiter. With an empty body that CRLF is
        // also the second half of the blank line after the headers, and the search for the body
        // would fail without it.
        const std::string_view part = text.substr(partStart, next + 2 - partStart);
        const std::size_t bodyStart = part.find("\r\n\r\n");
        if (bodyStart == std::string_view::npos) {
            return std::nullopt;
        }
        MHTMLPart parsed;
        parsed.headers = parseHeaders(part.substr(0, bodyStart + 2));
        if (parsed.headers["content-transfer-encoding"] != "base64") {
            return std::nullopt;
        }
        std::string encoded;
        for (const char c : part.substr(bodyStart + 4)) {
            if (c != '\r' && c != '\n') {
                encoded.push_back(c);
            }
        }
        gsize size = 0;
        guchar* decoded = g_base64_decode(encoded.c_str(), &size);
        parsed.body.assign(reinterpret_cast<const char*>(decoded), size);
        g_free(decoded);
        document.parts.push_back(std::move(parsed));
        const std::size_t delimiterAt = next + 2;
        // Two dashes after the delimiter close the document. Otherwise the same delimiter opens
        // the next part, so the loop goes on from it.
        if (text.substr(delimiterAt + delimiter.size(), 2) == "--") {
            return document;
        }
        at = delimiterAt;
    }
    // Reached when the opening delimiter was not found at all.
    return std::nullopt;
}

std::string readFile(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string, which parseMHTML then refuses.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

CommandResult runCommand(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        // The pointers borrow from `arguments`, which outlives the call because the spawn waits
        // for the child to end.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    GError* error = nullptr;
    CommandResult result;
    // A name without a slash is looked up in PATH, and the child inherits this process's
    // environment.
    if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err, &status,
                      &error)) {
        result.err = error != nullptr ? error->message : "spawn failed";
        g_clear_error(&error);
        return result;
    }
    result.out.assign(out != nullptr ? out : "");
    result.err.assign(err != nullptr ? err : "");
    g_free(out);
    g_free(err);
    // The wait status is unpacked here: exit code 2 gives 2, while a child killed by a signal
    // gives -1, the same value as one that never started.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace tolm::preview::test
