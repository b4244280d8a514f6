#pragma once

#include "Platform/GObjectPtr.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "SourceEditor/Gtk/GtkSourceEditorBridge.hpp"
#include "SourceEditor/DocumentCounts.hpp"
#include "SourceEditor/Gtk/MarkdownSourceView.hpp"
#include "SourceEditor/SourceEditingSession.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

namespace tolm::services {
class AppearanceMonitor;
class PreferenceStore;
} // namespace tolm::services

namespace tolm::editor {

// The source pane of edit mode: the source view bound to the session's
// document, its find request and the reading preferences, with the word and
// character count below it.
class SourceEditorView {
public:
    SourceEditorView(SourceEditingSession& session, const services::PreferenceStore& preferences,
                     const services::AppearanceMonitor& appearance);
    SourceEditorView(const SourceEditorView&) = delete;
    SourceEditorView& operator=(const SourceEditorView&) = delete;

    GtkWidget* widget() const { return clamp_.get(); }
    MarkdownSourceView& sourceView() { return source_; }
    const std::shared_ptr<GtkSourceEditorBridge>& bridge() const { return bridge_; }
    const std::string& text() const { return text_; }
    // The screen the editor belongs to: a control in it that holds the
    // keyboard (a banner that just took it, the find bar) keeps it when the
    // editor appears; a widget elsewhere in the window (the toolbar, the file
    // panel) hands it over. Without a screen nothing keeps it.
    void keepKeyboardWithin(GtkWidget* screen) { keyboardScope_ = screen; }

private:
    void attachToSession();
    void loadDocumentText();
    void followDraft();
    void revealInitialPosition();
    void textEdited(const std::string& text);
    void updateInputs();
    void updateMeasure();

    SourceEditingSession& session_;
    const services::PreferenceStore& preferences_;
    const services::AppearanceMonitor& appearance_;
    MarkdownSourceView source_;
    std::shared_ptr<GtkSourceEditorBridge> bridge_;
    platform::GObjectPtr<GtkWidget> clamp_;
    GtkWidget* measure_;
    std::string text_;
    std::string loadedIdentity_;
    std::string revealedIdentity_;
    GtkWidget* keyboardScope_ = nullptr;
    platform::MainContextScheduler scheduler_;
    platform::ScheduledTask measureUpdate_;
    DocumentCounts counts_;
    std::vector<platform::ScopedConnection> connections_;
    platform::ScopedSignalHandler attachOnMap_;
};

} // namespace tolm::editor
