/*
 * Keeps a suite of typed settings in memory and mirrors it to one JSON file. The constructor loads
 * the file once; after that, reads are answered from values_ alone. A change is made under
 * stateLock_, then asks saver_ for a write and emits the signals of the keys that changed. save()
 * runs on the saver's thread: it copies the state under the lock, then encodes and writes the copy
 * without it. Reads take no lock, so reads and changes must come from one thread; the lock only
 * keeps save() apart from changes.
 */
#include "Platform/DefaultsStore.hpp"

#include "Platform/AtomicFileWrite.hpp"
#include "Platform/Base64.hpp"
#include "Platform/BoundedJSON.hpp"
#include "Platform/FileReading.hpp"
#include "Platform/Logger.hpp"

#include <nlohmann/json.hpp>

#include <glib.h>
#include <glib/gstdio.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <variant>
#include <vector>

namespace tolm::platform {

// Kind and value must both match: the integer 1 and the real 1.0 differ. A NaN differs even from
// itself, so set() reports a change each time one is stored.
bool operator==(const DefaultsValue& a, const DefaultsValue& b) { return a.storage == b.storage; }

namespace {

// Settings files are small (the largest, with 200 reading positions, stays
// well under 1 MiB); reading a hostile file of this size as JSON still costs
// about a hundred megabytes.
constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;

// Each value is written as an object of one member whose name says its kind,
// so that reading gives back exactly the kind that was written.
constexpr const char* kText = "text";
// A text that JSON cannot hold (not UTF-8, such as some Linux paths), as Base64.
constexpr const char* kTextBytes = "textBytes";
constexpr const char* kInteger = "integer";
// A number, or "nan", "inf" or "-inf".
constexpr const char* kReal = "real";
constexpr const char* kFlag = "flag";
// Base64 like kTextBytes, but it reads back as data and not as a text.
constexpr const char* kData = "data";
constexpr const char* kArray = "array";
constexpr const char* kDictionary = "dictionary";

// Hand-edited files may nest deeper than anything this program writes.
constexpr int kMaxDepth = 128;

// Scroll reports and the steps of an open arrive in bursts: one write serves
// each burst. A crash loses at most this much; an orderly end loses nothing.
constexpr std::chrono::milliseconds kSaveDelay(100);

// The stores alive in this process, so that a new instance of a suite first
// waits for what an older one has yet to write.
std::mutex liveStoresLock;
// Guarded by liveStoresLock. The pointers own nothing: each store adds itself when made and takes
// itself out when destroyed.
std::vector<DefaultsStore*> liveStores;

// Initialised once and thread-safely, which is needed because save() logs from the saver's thread.
const Logger& logger()
{
    static const Logger instance("file");
    return instance;
}

// GLib's check also fails for a text holding NUL, so such a text is stored as kTextBytes and a key
// holding one is refused.
bool isUTF8(std::string_view text)
{
    return g_utf8_validate_len(text.data(), text.size(), nullptr);
}

DefaultsData bytesOf(std::string_view text) { return DefaultsData(text.begin(), text.end()); }

// Tags every level, not just the outermost: a list of 1 and true becomes {"array": [{"integer":
// 1}, {"flag": true}]}.
nlohmann::json toJSON(const DefaultsValue& value)
{
    struct Visitor {
        nlohmann::json operator()(const std::string& text) const
        {
            if (isUTF8(text)) {
                return {{kText, text}};
            }
            return {{kTextBytes, encodeBase64(bytesOf(text))}};
        }
        nlohmann::json operator()(std::int64_t integer) const { return {{kInteger, integer}}; }
        nlohmann::json operator()(double real) const
        {
            // JSON has no form for NaN or infinity, and the library would write null, which
            // fromJSON() could not read back.
            if (std::isnan(real)) {
                return {{kReal, "nan"}};
            }
            if (std::isinf(real)) {
                return {{kReal, real < 0 ? "-inf" : "inf"}};
            }
            return {{kReal, real}};
        }
        nlohmann::json operator()(bool flag) const { return {{kFlag, flag}}; }
        nlohmann::json operator()(const DefaultsData& data) const { return {{kData, encodeBase64(data)}}; }
        nlohmann::json operator()(const DefaultsArray& array) const
        {
            nlohmann::json elements = nlohmann::json::array();
            for (const auto& element : array) {
                elements.push_back(toJSON(element));
            }
            return {{kArray, std::move(elements)}};
        }
        nlohmann::json operator()(const DefaultsDictionary& dictionary) const
        {
            nlohmann::json members = nlohmann::json::object();
            for (const auto& [key, element] : dictionary) {
                // set() already refuses such keys at the top level, so this concerns dictionaries
                // stored as values. The library throws when it has to write text that is not
                // UTF-8, and a save must not throw.
                if (!isUTF8(key)) {
                    logger().warning("A settings key that is not UTF-8 text was left out");
                    continue;
                }
                members[key] = toJSON(element);
            }
            return {{kDictionary, std::move(members)}};
        }
    };
    return std::visit(Visitor{}, value.storage);
}

// Nothing for a value this program would not have written: an unknown kind,
// a member of the wrong JSON type, an integer out of range.
std::optional<DefaultsValue> fromJSON(const nlohmann::json& tagged, int depth = 0)
{
    // A nested value takes two levels of JSON, its tag object and its container, so 128 levels
    // stay well within the 512 that parseBoundedJSON() allows by default.
    if (depth > kMaxDepth || !tagged.is_object() || tagged.size() != 1) {
        return std::nullopt;
    }
    const auto member = tagged.begin();
    const std::string& kind = member.key();
    const nlohmann::json& value = member.value();
    if (kind == kText && value.is_string()) {
        return DefaultsValue(value.get<std::string>());
    }
    if ((kind == kTextBytes || kind == kData) && value.is_string()) {
        auto bytes = decodeBase64(value.get_ref<const std::string&>());
        if (!bytes) {
            return std::nullopt;
        }
        if (kind == kData) {
            return DefaultsValue(std::move(*bytes));
        }
        return DefaultsValue(std::string(bytes->begin(), bytes->end()));
    }
    if (kind == kInteger && value.is_number_integer()) {
        // 9223372036854775808 is one above the largest signed value; converting it would wrap to a
        // negative number, so it is refused.
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return DefaultsValue(value.get<std::int64_t>());
    }
    // The tag decides the kind, not the way the number is written: {"real": 3} gives the real 3.0,
    // not an integer.
    if (kind == kReal && value.is_number()) {
        return DefaultsValue(value.get<double>());
    }
    if (kind == kReal && value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text == "nan") {
            return DefaultsValue(std::numeric_limits<double>::quiet_NaN());
        }
        if (text == "inf" || text == "-inf") {
            return DefaultsValue(text == "inf" ? std::numeric_limits<double>::infinity()
                                               : -std::numeric_limits<double>::infinity());
        }
        return std::nullopt;
    }
    if (kind == kFlag && value.is_boolean()) {
        return DefaultsValue(value.get<bool>());
    }
    if (kind == kArray && value.is_array()) {
        DefaultsArray array;
        for (const auto& element : value) {
            auto converted = fromJSON(element, depth + 1);
            // One bad element refuses the whole list. load() then keeps the original member as it
            // was, where a shortened list would replace it at the next save.
            if (!converted) {
                return std::nullopt;
            }
            array.push_back(std::move(*converted));
        }
        return DefaultsValue(std::move(array));
    }
    if (kind == kDictionary && value.is_object()) {
        DefaultsDictionary dictionary;
        for (const auto& [key, element] : value.items()) {
            auto converted = fromJSON(element, depth + 1);
            if (!converted) {
                return std::nullopt;
            }
            dictionary.insert_or_assign(key, std::move(*converted));
        }
        return DefaultsValue(std::move(dictionary));
    }
    return std::nullopt;
}

// Renames without replacing anything: "to" or, when that name is taken,
// "to-2", "to-3" ... An earlier set-aside file is never overwritten.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& from, const std::string& to,
                                               std::string& problem)
{
    constexpr int kMaxAttempts = 1000;
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::string candidate = attempt == 1 ? to : to + "-" + std::to_string(attempt);
        // The kernel checks and renames in one step, so a file that appears under the candidate
        // name at the last moment is not replaced; the call fails with EEXIST instead.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) == 0) {
            return candidate;
        }
        if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {
            // A file system without that flag: claim the name exclusively, then rename over the claim.
            const int claim = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (claim >= 0) {
                ::close(claim);
                if (::rename(from.c_str(), candidate.c_str()) == 0) {
                    return candidate;
                }
                // unlink() may change errno, which the test below and the problem text still need
                // from the failed rename.
                const int renameErrno = errno;
                ::unlink(candidate.c_str());
                errno = renameErrno;
            }
        }
        // A taken name, found by either way of renaming, leads to the next number; any other error
        // would come back for every name, so it ends the search.
        if (errno != EEXIST) {
            problem = std::strerror(errno);
            return std::nullopt;
        }
    }
    problem = "every name for it is taken";
    return std::nullopt;
}

// Gives the fewest digits that read back as the same double: 0.1 becomes "0.1" and 2.0 becomes
// "2". to_chars writes no terminating NUL, hence the explicit end.
std::string shortestDecimal(double real)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, real);
    return std::string(buffer, result.ptr);
}

// True for a text that starts with Y, T or a number whose first digit after any zeros is 1 to 9,
// leading blanks and a sign aside. " +007" and "yes" read true; "0", "-0", "0.5", "on" and an
// empty text read false.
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

// GLib follows XDG_CONFIG_HOME and otherwise uses ~/.config.
std::filesystem::path DefaultsStore::directory()
{
    return std::filesystem::path(g_get_user_config_dir()) / "tolm-markdown";
}

// The saver's thread starts before the body runs, but it calls save() only after a request, and
// none is made until load() has finished.
DefaultsStore::DefaultsStore(std::string suiteName)
    : suiteName_(std::move(suiteName)), saver_(kSaveDelay, [this] { save(); })
{
    // The name becomes part of a file name, so it must not be able to point to another folder.
    if (suiteName_.empty() || suiteName_ == "." || suiteName_ == ".." ||
        suiteName_.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
        throw std::invalid_argument("not a usable defaults suite name");
    }
    filePath_ = directory() / (suiteName_ + ".json");
    {
        const std::lock_guard guard(liveStoresLock);
        // Holding liveStoresLock during the flush keeps each listed store alive, since its
        // destructor needs the same lock to leave the list. save() must therefore never take this
        // lock, or the flush would wait forever.
        for (DefaultsStore* other : liveStores) {
            if (other->filePath_ == filePath_) {
                other->flush();
            }
        }
        liveStores.push_back(this);
    }
    load();
}

// Pending changes are written by saver_'s own destructor, which runs after this body. The members
// that save() uses must be declared before saver_, so that they outlive it.
DefaultsStore::~DefaultsStore()
{
    const std::lock_guard guard(liveStoresLock);
    liveStores.erase(std::find(liveStores.begin(), liveStores.end(), this));
}

// The process ID keeps suites of programs running at once apart. IDs are used again, so
// removeAll() clears whatever an earlier process left under the same name.
std::unique_ptr<DefaultsStore> DefaultsStore::makeUITestSuite()
{
    auto store = std::make_unique<DefaultsStore>(std::string(kUITestSuitePrefix) + std::to_string(::getpid()));
    store->removeAll();
    return store;
}

void DefaultsStore::load()
{
    const auto read = readRegularFile(filePath_, kMaxFileSize);
    std::string problem;
    if (!read) {
        // A missing file is the normal first start: the store begins empty, with no message and
        // nothing to set aside.
        if (read.error() == std::errc::no_such_file_or_directory) {
            return;
        }
        problem = read.error().message();
    } else if (read->fileSize > static_cast<std::int64_t>(kMaxFileSize)) {
        problem = "larger than a settings file can be";
    } else {
        const auto parsed = parseBoundedJSON(read->bytes);
        if (parsed && parsed->is_object()) {
            for (const auto& [key, member] : parsed->items()) {
                if (auto converted = fromJSON(member)) {
                    values_.insert_or_assign(key, std::move(*converted));
                } else {
                    // Held as JSON text, apart from values_: reads treat the key as absent, while
                    // save() can still put the member back.
                    unreadable_.insert_or_assign(key, member.dump());
                    logger().warning("The setting \"" + key + "\" in " + filePath_.string() +
                                     " holds a value of no known kind; it is ignored but kept in the file");
                }
            }
            return;
        }
        problem = parsed ? "not a JSON object" : "not JSON, or nested too deeply";
    }

    // Keep the unreadable file for the user, out of the way of the next write.
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string moveProblem;
    // The stamp counts whole seconds; moveAside() adds a number should two files get the same one.
    const auto setAside = moveAside(filePath_, filePath_.string() + ".corrupt-" + stamp, moveProblem);
    logger().error("The settings file " + filePath_.string() + " could not be read (" + problem + ")" +
                   (setAside ? "; it was moved to " + setAside->string()
                             : std::string(" and could not be moved aside: ") + moveProblem) +
                   "; starting with empty settings");
}

void DefaultsStore::save() const
{
    DefaultsValue values;
    // What could not be read goes back as it was, for the user to mend.
    std::map<std::string, std::string, std::less<>> members;
    {
        // Only the copying happens under the lock, so a change never waits for the encoding or the
        // disk.
        const std::lock_guard guard(stateLock_);
        values = DefaultsValue(values_);
        members = unreadable_;
    }
    // toJSON() wraps the settings as {"dictionary": {...}}; the outer tag is dropped because the
    // file is always one object, as load() expects.
    const nlohmann::json file = toJSON(values).at(kDictionary);
    for (const auto& [key, member] : file.items()) {
        // A current value takes precedence over an unreadable member of the same key.
        members.insert_or_assign(key, member.dump());
    }
    // One member per line keeps the file readable without the size of full indentation.
    std::string contents = "{";
    bool first = true;
    for (const auto& [key, member] : members) {
        contents += first ? "\n" : ",\n";
        // Dumping the key as JSON adds its quotes and escapes. One integer setting gives the line
        // "width": {"integer":5}, and an empty store gives just the two braces.
        contents += nlohmann::json(key).dump() + ": " + member;
        first = false;
    }
    contents += "\n}\n";
    const std::filesystem::path folder = filePath_.parent_path();
    // Succeeds when the folder already exists; a new one is open to its owner only. After a
    // failure the values stay in memory, and the next request tries again.
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
        logger().error("The settings file " + filePath_.string() +
                       " could not be written: cannot create its folder: " + std::strerror(errno));
        return;
    }
    if (const auto written = writeFileAtomically(filePath_, contents); !written) {
        logger().error("The settings file " + filePath_.string() + " could not be written: " +
                       written.error().message());
    }
}

// The pointer leads into values_, so it is to be used before the next change to the store.
const DefaultsValue* DefaultsStore::value(std::string_view key) const
{
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

// Numbers are turned into text, the integer 5 into "5"; flags, data, lists, dictionaries and
// non-finite reals give nothing.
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

// Texts and flags are not converted. An integer beyond 2^53 may be rounded, as a double cannot
// hold each of them exactly.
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

std::optional<bool> DefaultsStore::boolean(std::string_view key) const
{
    const DefaultsValue* stored = value(key);
    if (stored == nullptr) {
        return std::nullopt;
    }
    if (const auto* flag = stored->get<bool>()) {
        return *flag;
    }
    if (const auto* integer = stored->get<std::int64_t>()) {
        return *integer != 0;
    }
    if (const auto* real = stored->get<double>()) {
        if (!std::isfinite(*real)) {
            return std::nullopt;
        }
        return *real != 0;
    }
    if (const auto* text = stored->get<std::string>()) {
        return textReadsTrue(*text);
    }
    // Data, lists and dictionaries read as false, so nothing is returned only for an absent key or
    // a non-finite real.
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
    if (!isUTF8(key)) {
        logger().error("A setting with a key that is not UTF-8 text was not stored");
        return;
    }
    const auto found = values_.find(key);
    // Has to be worked out before newValue is moved into the map. Reading without the lock is fine
    // here, as the saver's thread only reads values_.
    const bool changed = found == values_.end() || !(found->second == newValue);
    {
        const std::lock_guard guard(stateLock_);
        forgetUnreadable(key);
        values_.insert_or_assign(std::string(key), std::move(newValue));
    }
    saver_.request();
    if (changed) {
        // Called after the lock is released, so a handler may itself change settings, and it
        // already finds the new value.
        notify(key);
    }
}

void DefaultsStore::remove(std::string_view key)
{
    const auto found = values_.find(key);
    const bool present = found != values_.end();
    {
        const std::lock_guard guard(stateLock_);
        forgetUnreadable(key);
        if (present) {
            values_.erase(found);
        }
    }
    // Requested even when the key had no readable value, because an unreadable member may just
    // have been dropped from the file.
    saver_.request();
    if (present) {
        notify(key);
    }
}

void DefaultsStore::removeAll()
{
    DefaultsDictionary removed;
    {
        const std::lock_guard guard(stateLock_);
        unreadable_.clear();
        // Empties the store in one step, so every handler sees all settings gone, and the loop
        // below runs over a map that handlers cannot change.
        removed.swap(values_);
    }
    saver_.request();
    for (const auto& [key, unused] : removed) {
        notify(key);
    }
}

// Returns once the save has run, even if writing failed; save() only logs that.
void DefaultsStore::flush() { saver_.flush(); }

// Called with stateLock_ held, since save() copies unreadable_. Without it, a removed key's old
// member would return to the file at the next save.
void DefaultsStore::forgetUnreadable(std::string_view key)
{
    if (const auto found = unreadable_.find(key); found != unreadable_.end()) {
        unreadable_.erase(found);
    }
}

// Makes the signal on first request, so a listener can connect before the key has a value.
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
    // A key nobody asked signalChanged() for has no entry, and none is made here. The signal
    // carries no value; handlers read the store.
    if (const auto found = signals_.find(key); found != signals_.end()) {
        found->second.emit();
    }
}

} // namespace tolm::platform
