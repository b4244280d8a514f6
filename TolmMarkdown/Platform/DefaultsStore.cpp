#include "Platform/DefaultsStore.hpp"

#include "Platform/Logger.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace tolm {

bool operator==(const DefaultsValue& a, const DefaultsValue& b) { return a.storage == b.storage; }

namespace {

// Settings files are small; anything near this size is not ours.
constexpr std::size_t kMaxFileSize = 64 * 1024 * 1024;

// A text that GVariant cannot hold as a string (invalid UTF-8 or NUL, such as
// a path on Linux) is kept as its bytes inside a one-member tuple.
constexpr const char* kTextBytesType = "(ay)";

const Logger& logger()
{
    static const Logger instance("file");
    return instance;
}

struct VariantUnref {
    void operator()(GVariant* v) const { g_variant_unref(v); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

struct GFree {
    void operator()(void* p) const { g_free(p); }
};

bool isStringSafe(std::string_view text)
{
    return text.find('\0') == std::string_view::npos &&
           g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

GVariant* newBytes(const std::uint8_t* bytes, std::size_t size)
{
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes, size, 1);
}

// Returns a floating reference; nullptr only for a dictionary key GVariant
// cannot hold, which set() already refuses at the top level.
GVariant* toVariant(const DefaultsValue& value)
{
    struct Visitor {
        GVariant* operator()(const std::string& text) const
        {
            if (isStringSafe(text)) {
                return g_variant_new_string(text.c_str());
            }
            GVariant* bytes = newBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
            return g_variant_new_tuple(&bytes, 1);
        }
        GVariant* operator()(std::int64_t integer) const { return g_variant_new_int64(integer); }
        GVariant* operator()(double real) const { return g_variant_new_double(real); }
        GVariant* operator()(bool flag) const { return g_variant_new_boolean(flag); }
        GVariant* operator()(const DefaultsData& data) const { return newBytes(data.data(), data.size()); }
        GVariant* operator()(const DefaultsArray& array) const
        {
            GVariantBuilder builder;
            g_variant_builder_init(&builder, G_VARIANT_TYPE("av"));
            for (const auto& element : array) {
                g_variant_builder_add(&builder, "v", toVariant(element));
            }
            return g_variant_builder_end(&builder);
        }
        GVariant* operator()(const DefaultsDictionary& dictionary) const
        {
            GVariantBuilder builder;
            g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
            for (const auto& [key, element] : dictionary) {
                if (!isStringSafe(key)) {
                    logger().warning("A settings key that is not UTF-8 text was left out");
                    continue;
                }
                g_variant_builder_add(&builder, "{sv}", key.c_str(), toVariant(element));
            }
            return g_variant_builder_end(&builder);
        }
    };
    return std::visit(Visitor{}, value.storage);
}

// Values of a hand-edited file may carry any GVariant type; those with a
// meaning here are taken, anything else reads as absent. Nesting is bounded
// by GVariant's own parser.
std::optional<DefaultsValue> fromVariant(GVariant* variant)
{
    const GVariantType* type = g_variant_get_type(variant);
    switch (g_variant_classify(variant)) {
    case G_VARIANT_CLASS_STRING:
    case G_VARIANT_CLASS_OBJECT_PATH:
    case G_VARIANT_CLASS_SIGNATURE: {
        gsize length = 0;
        const char* text = g_variant_get_string(variant, &length);
        return DefaultsValue(std::string(text, length));
    }
    case G_VARIANT_CLASS_BOOLEAN: return DefaultsValue(static_cast<bool>(g_variant_get_boolean(variant)));
    case G_VARIANT_CLASS_BYTE: return DefaultsValue(std::int64_t{g_variant_get_byte(variant)});
    case G_VARIANT_CLASS_INT16: return DefaultsValue(std::int64_t{g_variant_get_int16(variant)});
    case G_VARIANT_CLASS_UINT16: return DefaultsValue(std::int64_t{g_variant_get_uint16(variant)});
    case G_VARIANT_CLASS_INT32: return DefaultsValue(std::int64_t{g_variant_get_int32(variant)});
    case G_VARIANT_CLASS_UINT32: return DefaultsValue(std::int64_t{g_variant_get_uint32(variant)});
    case G_VARIANT_CLASS_INT64: return DefaultsValue(std::int64_t{g_variant_get_int64(variant)});
    case G_VARIANT_CLASS_UINT64: {
        const guint64 integer = g_variant_get_uint64(variant);
        if (integer > static_cast<guint64>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return DefaultsValue(static_cast<std::int64_t>(integer));
    }
    case G_VARIANT_CLASS_DOUBLE: return DefaultsValue(g_variant_get_double(variant));
    case G_VARIANT_CLASS_VARIANT: {
        VariantPtr inner(g_variant_get_variant(variant));
        return fromVariant(inner.get());
    }
    case G_VARIANT_CLASS_TUPLE: {
        if (!g_variant_type_equal(type, G_VARIANT_TYPE(kTextBytesType))) {
            return std::nullopt;
        }
        VariantPtr bytes(g_variant_get_child_value(variant, 0));
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_variant_get_fixed_array(bytes.get(), &size, 1));
        return DefaultsValue(std::string(data, size));
    }
    case G_VARIANT_CLASS_ARRAY: {
        if (g_variant_type_equal(type, G_VARIANT_TYPE_BYTESTRING)) {
            gsize size = 0;
            const auto* data = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(variant, &size, 1));
            return DefaultsValue(DefaultsData(data, data + size));
        }
        const GVariantType* element = g_variant_type_element(type);
        const bool isDictionary = g_variant_type_is_dict_entry(element) &&
                                  g_variant_type_equal(g_variant_type_key(element), G_VARIANT_TYPE_STRING);
        DefaultsDictionary dictionary;
        DefaultsArray array;
        const gsize count = g_variant_n_children(variant);
        for (gsize i = 0; i < count; ++i) {
            VariantPtr child(g_variant_get_child_value(variant, i));
            if (isDictionary) {
                VariantPtr key(g_variant_get_child_value(child.get(), 0));
                VariantPtr member(g_variant_get_child_value(child.get(), 1));
                auto converted = fromVariant(member.get());
                if (!converted) {
                    return std::nullopt;
                }
                dictionary.insert_or_assign(g_variant_get_string(key.get(), nullptr), std::move(*converted));
            } else {
                auto converted = fromVariant(child.get());
                if (!converted) {
                    return std::nullopt;
                }
                array.push_back(std::move(*converted));
            }
        }
        if (isDictionary) {
            return DefaultsValue(std::move(dictionary));
        }
        return DefaultsValue(std::move(array));
    }
    default: return std::nullopt;
    }
}

enum class ReadOutcome { read, absent, failed };

struct FileRead {
    ReadOutcome outcome;
    std::string contents;
    std::string problem;
};

// Never blocks on a FIFO and never reads more than the limit plus one byte.
FileRead readSmallFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) {
            return {ReadOutcome::absent, {}, {}};
        }
        return {ReadOutcome::failed, {}, std::strerror(errno)};
    }
    FileRead result{ReadOutcome::failed, {}, {}};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.problem = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        result.problem = "not a regular file";
    } else {
        std::string contents;
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t count = ::read(fd, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                result.problem = std::strerror(errno);
                break;
            }
            if (count == 0) {
                result = {ReadOutcome::read, std::move(contents), {}};
                break;
            }
            contents.append(buffer, static_cast<std::size_t>(count));
            if (contents.size() > kMaxFileSize) {
                result.problem = "larger than a settings file can be";
                break;
            }
        }
    }
    ::close(fd);
    return result;
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// Writes beside the target and renames over it, so a crash leaves either the
// old file or the new one. A symbolic link to the file stays a link.
bool replaceFileAtomically(const std::filesystem::path& target, std::string_view contents, std::string& problem)
{
    std::error_code error;
    std::filesystem::path destination = target;
    if (std::filesystem::is_symlink(target, error)) {
        auto resolved = std::filesystem::canonical(target, error);
        if (!error) {
            destination = resolved;
        }
    }
    const auto folder = destination.parent_path();
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        problem = std::string("cannot create its folder: ") + std::strerror(errno);
        return false;
    }
    std::string pattern = (folder / ("." + destination.filename().string() + ".XXXXXX")).string();
    const int fd = g_mkstemp_full(pattern.data(), O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem = std::string("cannot create a temporary file: ") + std::strerror(errno);
        return false;
    }
    const bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    ::close(fd);
    if (!written || ::rename(pattern.c_str(), destination.c_str()) != 0) {
        problem = std::strerror(written ? errno : writeErrno);
        ::unlink(pattern.c_str());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

std::string shortestDecimal(double real)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, real);
    return std::string(buffer, result.ptr);
}

bool textReadsTrue(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) {
        ++i;
    }
    if (i < text.size() && std::string_view("YyTt").find(text[i]) != std::string_view::npos) {
        return true;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    while (i < text.size() && text[i] == '0') {
        ++i;
    }
    return i < text.size() && text[i] >= '1' && text[i] <= '9';
}

} // namespace

std::filesystem::path DefaultsStore::directory()
{
    return std::filesystem::path(g_get_user_config_dir()) / "tolm-markdown";
}

DefaultsStore::DefaultsStore(std::string suiteName) : suiteName_(std::move(suiteName))
{
    if (suiteName_.empty() || suiteName_ == "." || suiteName_ == ".." ||
        suiteName_.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
        throw std::invalid_argument("not a usable defaults suite name");
    }
    filePath_ = directory() / (suiteName_ + ".gvariant");
    load();
}

std::unique_ptr<DefaultsStore> DefaultsStore::makeUITestSuite()
{
    auto store = std::make_unique<DefaultsStore>(std::string(kUITestSuitePrefix) + std::to_string(::getpid()));
    store->removeAll();
    return store;
}

void DefaultsStore::load()
{
    FileRead file = readSmallFile(filePath_);
    if (file.outcome == ReadOutcome::absent) {
        return;
    }
    if (file.outcome == ReadOutcome::read) {
        GError* error = nullptr;
        VariantPtr parsed(g_variant_parse(G_VARIANT_TYPE_VARDICT, file.contents.c_str(),
                                          file.contents.c_str() + file.contents.size(), nullptr, &error));
        if (parsed) {
            const gsize count = g_variant_n_children(parsed.get());
            for (gsize i = 0; i < count; ++i) {
                const char* key = nullptr;
                GVariant* member = nullptr;
                g_variant_get_child(parsed.get(), i, "{&sv}", &key, &member);
                VariantPtr owned(member);
                if (auto converted = fromVariant(member)) {
                    values_.insert_or_assign(key, std::move(*converted));
                } else {
                    logger().warning(std::string("The setting \"") + key + "\" in " + filePath_.string() +
                                     " has a kind of value that is not used and was ignored");
                }
            }
            return;
        }
        file.problem = error->message;
        g_error_free(error);
    }

    // Keep the unreadable file for the user, out of the way of the next write.
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    auto setAside = filePath_;
    setAside += std::string(".corrupt-") + stamp;
    std::error_code renameError;
    std::filesystem::rename(filePath_, setAside, renameError);
    logger().error("The settings file " + filePath_.string() + " could not be read (" + file.problem + ")" +
                   (renameError ? std::string(" and could not be moved aside: ") + renameError.message()
                                : "; it was moved to " + setAside.string()) +
                   "; starting with empty settings");
}

void DefaultsStore::save() const
{
    VariantPtr variant(g_variant_ref_sink(toVariant(DefaultsValue(values_))));
    std::unique_ptr<char, GFree> printed(g_variant_print(variant.get(), TRUE));
    std::string contents(printed.get());
    contents += '\n';
    std::string problem;
    if (!replaceFileAtomically(filePath_, contents, problem)) {
        logger().error("The settings file " + filePath_.string() + " could not be written: " + problem);
    }
}

const DefaultsValue* DefaultsStore::value(std::string_view key) const
{
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

std::optional<std::string> DefaultsStore::text(std::string_view key) const
{
    const DefaultsValue* stored = value(key);
    if (stored == nullptr) {
        return std::nullopt;
    }
    if (const auto* text = stored->get<std::string>()) {
        return *text;
    }
    if (const auto* integer = stored->get<std::int64_t>()) {
        return std::to_string(*integer);
    }
    if (const auto* real = stored->get<double>(); real != nullptr && std::isfinite(*real)) {
        return shortestDecimal(*real);
    }
    return std::nullopt;
}

std::optional<double> DefaultsStore::number(std::string_view key) const
{
    const DefaultsValue* stored = value(key);
    if (stored == nullptr) {
        return std::nullopt;
    }
    if (const auto* integer = stored->get<std::int64_t>()) {
        return static_cast<double>(*integer);
    }
    if (const auto* real = stored->get<double>(); real != nullptr && std::isfinite(*real)) {
        return *real;
    }
    return std::nullopt;
}

bool DefaultsStore::boolean(std::string_view key) const
{
    const DefaultsValue* stored = value(key);
    if (stored == nullptr) {
        return false;
    }
    if (const auto* flag = stored->get<bool>()) {
        return *flag;
    }
    if (const auto* integer = stored->get<std::int64_t>()) {
        return *integer != 0;
    }
    if (const auto* real = stored->get<double>()) {
        return std::isfinite(*real) && *real != 0;
    }
    if (const auto* text = stored->get<std::string>()) {
        return textReadsTrue(*text);
    }
    return false;
}

std::optional<DefaultsData> DefaultsStore::data(std::string_view key) const
{
    const DefaultsValue* stored = value(key);
    if (stored == nullptr) {
        return std::nullopt;
    }
    if (const auto* bytes = stored->get<DefaultsData>()) {
        return *bytes;
    }
    return std::nullopt;
}

void DefaultsStore::set(std::string_view key, DefaultsValue newValue)
{
    if (!isStringSafe(key)) {
        logger().error("A setting with a key that is not UTF-8 text was not stored");
        return;
    }
    const auto found = values_.find(key);
    const bool changed = found == values_.end() || !(found->second == newValue);
    values_.insert_or_assign(std::string(key), std::move(newValue));
    save();
    if (changed) {
        notify(key);
    }
}

void DefaultsStore::remove(std::string_view key)
{
    const auto found = values_.find(key);
    const bool present = found != values_.end();
    if (present) {
        values_.erase(found);
    }
    save();
    if (present) {
        notify(key);
    }
}

void DefaultsStore::removeAll()
{
    DefaultsDictionary removed;
    removed.swap(values_);
    save();
    for (const auto& [key, unused] : removed) {
        notify(key);
    }
}

sigc::signal<void()>& DefaultsStore::signalChanged(std::string_view key)
{
    auto found = signals_.find(key);
    if (found == signals_.end()) {
        found = signals_.emplace(std::string(key), sigc::signal<void()>()).first;
    }
    return found->second;
}

void DefaultsStore::notify(std::string_view key)
{
    if (const auto found = signals_.find(key); found != signals_.end()) {
        found->second.emit();
    }
}

} // namespace tolm
