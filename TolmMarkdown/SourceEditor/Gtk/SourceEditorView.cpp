#include "SourceEditor/Gtk/SourceEditorView.hpp"

#include "Rendering/ReadingType.hpp"
#include "Services/AppearanceMonitor.hpp"
#include "Services/AppearancePreference.hpp"
#include "Services/PreferenceStore.hpp"

#include <adwaita.h>

#include <chrono>

namespace tolm::editor {
namespace {

// The count line follows typing after this pause, so counting a large
// document never runs on every key.
constexpr std::chrono::milliseconds kMeasureDelay{120};

// Entering the editor by a toolbar button or a shortcut leaves the keyboard on
// that button, in another part of the window or nowhere (the page it replaces
// gave it up); a control of the editor's own screen, like a banner that just
// took the keyboard, keeps it.
bool keyboardIsFree(GtkWidget* widget, GtkWidget* screen)
{
    GtkRoot* root = gtk_widget_get_root(widget);
    GtkWidget* focus = root != nullptr ? gtk_root_get_focus(root) : nullptr;
    return focus == nullptr || !gtk_widget_is_drawable(focus) || screen == nullptr ||
           !gtk_widget_is_ancestor(focus, screen);
}

} // namespace

SourceEditorView::SourceEditorView(SourceEditingSession& session, const services::PreferenceStore& preferences,
                                   const services::AppearanceMonitor& appearance)
    : session_(session),
      preferences_(preferences),
      appearance_(appearance),
      bridge_(std::make_shared<GtkSourceEditorBridge>()),
      clamp_(GTK_WIDGET(g_object_ref_sink(adw_clamp_new()))),
      measure_(gtk_label_new("")),
      counts_(scheduler_, [this](const std::string& line) { gtk_label_set_text(GTK_LABEL(measure_), line.c_str()); })
{
    GtkWidget* stack = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_append(GTK_BOX(stack), source_.widget());
    gtk_widget_set_name(measure_, "source-measure");
    gtk_widget_add_css_class(measure_, "caption");
    gtk_widget_add_css_class(measure_, "dim-label");
    gtk_widget_set_margin_top(measure_, 10);
    gtk_widget_set_margin_bottom(measure_, 10);
    gtk_box_append(GTK_BOX(stack), measure_);
    adw_clamp_set_child(ADW_CLAMP(clamp_.get()), stack);
    gtk_widget_set_name(clamp_.get(), "source-editor-pane");
    gtk_accessible_update_property(GTK_ACCESSIBLE(clamp_.get()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Markdown source", -1);

    bridge_->setTextView(GTK_TEXT_VIEW(source_.textView()));
    bridge_->setUndoStack(&session_.windowUndo());
    source_.setFindMatcher(
        [this](const std::string& query, const std::string& text) { return session_.findMatchRanges(query, text); });
    // An edit that missed the text view comes back here, so it still reaches
    // the text and the draft.
    bridge_->submit = [this](const std::string& text) {
        if (source_.text() != text) {
            source_.setText(text);
        }
        textEdited(text);
    };
    connections_.emplace_back(source_.signalTextChanged().connect([this](const std::string& text) { textEdited(text); }));
    connections_.emplace_back(source_.signalFindCommand().connect([this](int tag) {
        if (bridge_->onFindPanel) {
            bridge_->onFindPanel(tag);
        }
    }));
    connections_.emplace_back(session_.signalChanged().connect([this] {
        if (session_.documentIdentity() != loadedIdentity_) {
            loadDocumentText();
        } else {
            followDraft();
        }
        updateInputs();
    }));
    const auto refresh = [this](const auto&) { updateInputs(); };
    connections_.emplace_back(preferences_.readingFontSize().signalChanged().connect(refresh));
    connections_.emplace_back(preferences_.readingType().signalChanged().connect(refresh));
    connections_.emplace_back(preferences_.lineSpacing().signalChanged().connect(refresh));
    connections_.emplace_back(preferences_.showLineNumbers().signalChanged().connect(refresh));
    connections_.emplace_back(preferences_.appearance().signalChanged().connect(refresh));
    connections_.emplace_back(preferences_.readingWidth().signalChanged().connect(refresh));
    connections_.emplace_back(appearance_.epoch().signalChanged().connect(refresh));
    // A parent may keep the pane after this view is gone: the handler goes with the view.
    attachOnMap_ = platform::ScopedSignalHandler::connect(
        clamp_.get(), "map", G_CALLBACK(+[](SourceEditorView* self) { self->attachToSession(); }), this,
        G_CONNECT_SWAPPED);
    loadDocumentText();
    updateInputs();
}

void SourceEditorView::attachToSession()
{
    // The bridge lets go of a view that left the screen; it is back now.
    bridge_->setTextView(GTK_TEXT_VIEW(source_.textView()));
    session_.setSourceEditor(bridge_);
    loadDocumentText();
    // Once per document: back from the diff or the preview, the caret and the
    // scroll stay where the user left them.
    if (revealedIdentity_ != loadedIdentity_) {
        revealedIdentity_ = loadedIdentity_;
        revealInitialPosition();
    }
}

void SourceEditorView::loadDocumentText()
{
    const std::string identity = session_.documentIdentity();
    const std::string wanted = session_.editingText();
    if (loadedIdentity_ == identity && text_ == wanted) {
        return;
    }
    if (loadedIdentity_ != identity) {
        session_.windowUndo().setDocument(identity);
    }
    loadedIdentity_ = identity;
    text_ = wanted;
    source_.setText(wanted);
    updateMeasure();
}

void SourceEditorView::followDraft()
{
    const std::string wanted = session_.editingText();
    if (text_ != wanted) {
        text_ = wanted;
        source_.setText(wanted);
        updateMeasure();
    }
}

void SourceEditorView::revealInitialPosition()
{
    if (keyboardIsFree(clamp_.get(), keyboardScope_)) {
        bridge_->focus();
    }
    if (session_.restoreEditingSelection(*bridge_)) {
        return;
    }
    if (const auto line = session_.activeHeadingSourceLine()) {
        bridge_->revealLine(*line);
    }
}

void SourceEditorView::textEdited(const std::string& text)
{
    if (text == text_) {
        return;
    }
    text_ = text;
    session_.updateDraft(text);
    updateMeasure();
}

void SourceEditorView::updateInputs()
{
    SourceViewInputs inputs;
    inputs.fontFamily = std::string(rendering::fontFamily(preferences_.readingType().get()));
    inputs.fontSize = preferences_.readingFontSize().get();
    inputs.dark = services::isDark(preferences_.appearance().get(), appearance_);
    inputs.lineSpacing = preferences_.lineSpacing().get();
    inputs.showsLineNumbers = preferences_.showLineNumbers().get();
    inputs.find = session_.findState();
    source_.update(inputs);
    adw_clamp_set_maximum_size(ADW_CLAMP(clamp_.get()), static_cast<int>(preferences_.readingWidth().get()));
    gtk_widget_set_visible(measure_, !session_.focusMode());
}

void SourceEditorView::updateMeasure()
{
    measureUpdate_ = scheduler_.postAfter(kMeasureDelay, [this] { counts_.count(text_); });
}

} // namespace tolm::editor
