#pragma once

#include "Reader/EdgeScroller.hpp"
#include "Reader/ReadingPageHost.hpp"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolm::test {

// Records what a reading view's models ask of the page and the world, and
// holds every script completion and posted step until the test runs it.
class FakeReadingPageHost : public reader::ReadingPageHost, public reader::EdgeScrollerHost {
public:
    struct Evaluation {
        std::string script;
        std::function<void(const reader::ScriptResult&)> done;
    };
    struct Load {
        std::string body;
        std::string pageIDScript;
    };

    std::vector<Evaluation> evaluations;
    std::vector<Load> loads;
    std::deque<std::function<void()>> posted;
    std::optional<std::string> documentPath;
    std::filesystem::path imageRoot;
    std::vector<std::string> clipboard;
    std::vector<std::string> browserOpened;
    int codeCopiedEvents = 0;
    // The loads (by index) that came after a renewed web process.
    std::vector<std::size_t> renewedBeforeLoads;
    // The loads (by index) before which a new web process was asked for ahead of its renewal.
    std::vector<std::size_t> preparedBeforeLoads;
    // The waiting page of a process started ahead, ready for the next article.
    std::optional<reader::WebSnapshot> preparedPage;
    int preparedPagesTaken = 0;
    int scrollerChanges = 0;
    std::optional<std::chrono::milliseconds> fadeScheduled;
    int fadeOuts = 0;

    void evaluate(const std::string& script, std::function<void(const reader::ScriptResult&)> done) override
    {
        evaluations.push_back({script, std::move(done)});
    }
    void loadPage(const std::string& body, const reader::WebSnapshot&, const std::string& pageIDScript) override
    {
        loads.push_back({body, pageIDScript});
    }
    void renewWebProcess() override { renewedBeforeLoads.push_back(loads.size()); }
    void prepareWebProcess(const reader::WebSnapshot&, const std::string&) override
    {
        preparedBeforeLoads.push_back(loads.size());
    }
    std::optional<reader::WebSnapshot> takePreparedWebProcess(const std::string& theme) override
    {
        if (!preparedPage || preparedPage->theme != theme) {
            return std::nullopt;
        }
        ++preparedPagesTaken;
        return std::exchange(preparedPage, std::nullopt);
    }
    void post(std::function<void()> step) override { posted.push_back(std::move(step)); }
    void authorizeImageRoot(const std::filesystem::path& root) override { imageRoot = root; }
    std::optional<std::string> shownDocumentPath() const override { return documentPath; }
    void copyPlainText(const std::string& text) override { clipboard.push_back(text); }
    void openInBrowser(const std::string& uri) override { browserOpened.push_back(uri); }
    void recordCodeCopied() override { ++codeCopiedEvents; }
    void scrollerChanged() override { ++scrollerChanges; }
    void scheduleFade(std::chrono::milliseconds delay) override { fadeScheduled = delay; }
    void cancelFade() override { fadeScheduled.reset(); }
    void fadeOut() override { ++fadeOuts; }

    void runPosted()
    {
        while (!posted.empty()) {
            auto step = std::move(posted.front());
            posted.pop_front();
            step();
        }
    }

    // The scripts evaluated so far that start with `prefix`.
    std::vector<std::string> scriptsStartingWith(std::string_view prefix) const
    {
        std::vector<std::string> found;
        for (const auto& evaluation : evaluations) {
            if (evaluation.script.starts_with(prefix)) {
                found.push_back(evaluation.script);
            }
        }
        return found;
    }

    // Answers the last evaluation starting with `prefix` (once) with `result`.
    bool answer(std::string_view prefix, const reader::ScriptResult& result)
    {
        for (auto it = evaluations.rbegin(); it != evaluations.rend(); ++it) {
            if (it->script.starts_with(prefix) && it->done) {
                auto done = std::move(it->done);
                it->done = nullptr;
                done(result);
                return true;
            }
        }
        return false;
    }
};

} // namespace tolm::test
