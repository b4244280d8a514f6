/*
 * Runs JavaScript in a web view and turns the asynchronous answer into a plain return value by
 * spinning the default main context until the callback has stored it.
 */
#pragma once

#include "Platform/GObjectPtr.hpp"
#include "Reader/ScriptResult.hpp"
#include "Support/MainLoopWait.hpp"

#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <chrono>
#include <memory>
#include <string>

namespace tolm::test {

// Evaluates `script` in the view's page and waits for its result.
inline reader::ScriptResult evaluateInPage(WebKitWebView* view, const std::string& script,
                                           std::chrono::milliseconds deadline)
{
    struct Answer {
        bool done = false;
        reader::ScriptResult result;
    };
    // Shared between this call and the callback, so an answer that arrives after the deadline
    // still writes to live memory.
    auto answer = std::make_shared<Answer>();
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Takes back the heap-allocated pointer passed as user data, so this reference is
            // released however the callback ends.
            std::unique_ptr<std::shared_ptr<Answer>> holder(static_cast<std::shared_ptr<Answer>*>(data));
            const platform::GObjectPtr<JSCValue> value(
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
            // A script that fails gives null here and leaves the result default-constructed, as do
            // undefined, null and objects; the wait still ends, since done is set regardless.
            if (value) {
                if (jsc_value_is_boolean(value.get())) {
                    (*holder)->result = jsc_value_to_boolean(value.get()) != FALSE;
                } else if (jsc_value_is_number(value.get())) {
                    (*holder)->result = jsc_value_to_double(value.get());
                } else if (jsc_value_is_string(value.get())) {
                    // The caller owns this string, hence the copy and the free.
                    char* text = jsc_value_to_string(value.get());
                    (*holder)->result = std::string(text);
                    g_free(text);
                }
            }
            (*holder)->done = true;
        },
        new std::shared_ptr<Answer>(answer));
    EXPECT_TRUE(spinUntil([&] { return answer->done; }, deadline)) << script;
    return answer->result;
}

} // namespace tolm::test
