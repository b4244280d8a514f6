#pragma once

#include <glib.h>

#include <mutex>
#include <string>
#include <vector>

namespace tolm::test {

struct CapturedLog {
    GLogLevelFlags level;
    std::string category;
    std::string message;
    // The GLib log domain, one for all of the program's own messages, so
    // expected entries leave it out and comparisons ignore it.
    std::string domain{};

    bool operator==(const CapturedLog& other) const
    {
        return level == other.level && category == other.category && message == other.message;
    }
};

// Collects this program's structured log messages while it lives. GLib takes
// one writer per process (a second g_log_set_writer_func traps), so the writer
// is installed once, here, and feeds whichever capture is current: tests
// capture logs only through this. Threads of GLib's own (dconf, TLS handshakes, test
// servers) log too, hence the lock.
class LogCapture {
public:
    LogCapture()
    {
        static const bool installed = [] {
            g_log_set_writer_func(&LogCapture::write, nullptr, nullptr);
            return true;
        }();
        (void)installed;
        const std::lock_guard lock(mutex());
        current() = this;
    }
    ~LogCapture()
    {
        const std::lock_guard lock(mutex());
        current() = nullptr;
    }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedLog> messages() const
    {
        const std::lock_guard lock(mutex());
        return messages_;
    }
    void clear()
    {
        const std::lock_guard lock(mutex());
        messages_.clear();
    }

private:
    static LogCapture*& current()
    {
        static LogCapture* capture = nullptr;
        return capture;
    }

    static std::mutex& mutex()
    {
        static std::mutex lock;
        return lock;
    }

    static GLogWriterOutput write(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer)
    {
        std::unique_lock lock(mutex());
        if (current() == nullptr) {
            lock.unlock();
            return g_log_writer_default(level, fields, count, nullptr);
        }
        CapturedLog entry{level, {}, {}};
        for (gsize i = 0; i < count; ++i) {
            const std::string key = fields[i].key;
            const auto* value = static_cast<const char*>(fields[i].value);
            std::string text = fields[i].length < 0 ? std::string(value)
                                                    : std::string(value, static_cast<std::size_t>(fields[i].length));
            if (key == "TOLM_CATEGORY") {
                entry.category = text;
            } else if (key == "MESSAGE") {
                entry.message = text;
            } else if (key == "GLIB_DOMAIN") {
                entry.domain = text;
            }
        }
        current()->messages_.push_back(std::move(entry));
        return G_LOG_WRITER_HANDLED;
    }

    std::vector<CapturedLog> messages_;
};

} // namespace tolm::test
