#pragma once

#include "pages/Form.h"
#include "pages/LayoutTable.h"
#include "pages/PageKind.h"
#include "pages/PageSite.h"
#include "platform/base/CZantTrelkException.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace trelk::pages {

// The base of every page of a profile window. A page is its control templates and layout
// table (given to the constructor), its texts (LoadRes), its data (LoadData), its handlers
// (registered with On) and its ValidatePage; the base builds the form, applies fonts and
// heading bands, hides what the product settings do not list, closes the gaps, centres the
// controls, keeps the scroll size, points the help pane at the focused control's topic and
// adds the page's name to every data-layer error that passes through it.
//
// Life: constructed → OnInitialUpdate(site) → OnSize(...) on every resize → ValidatePage
// when something wants to leave, save, report or write → destroyed at the next page switch.
// Pages keep no state between two showings. UI thread only.
class CBaseView {
public:
    CBaseView(PageKind kind, ControlTemplates controls, LayoutTable layout);
    virtual ~CBaseView();
    CBaseView(const CBaseView&) = delete;
    CBaseView& operator=(const CBaseView&) = delete;

    // Commits the page's pending edit; false refuses to let the page be left (or the profile
    // saved, reported or written). Base: true.
    virtual bool ValidatePage();
    // The focus requests (kMsgPageFocusRequest, kMsgTreeFocusRequest). Base: 0.
    virtual int OnFocusRequest(int message, int argument);
    // Fills the controls from the profile. Base: nothing.
    virtual void LoadData();
    // Sets the page's texts and fixed option lists. Base: the template's string-table texts.
    virtual void LoadRes();
    // Fonts and bands from the layout table, then LoadRes, then LoadData (a data-layer error
    // gains "<class>::LoadData" in its trail and goes on), then the accessible names.
    void InitControls();

    // Builds the form from the templates, takes the site, runs InitControls and lays the
    // page out for its current size. Pages that override it call the base first, then
    // ApplyVisibility with their key, then do their own work.
    virtual void OnInitialUpdate(IPageSite& site);

    // Hides the controls the visibility settings do not show for this page and the model
    // kind (and the repeater-only controls unless the profile is a repeater's), hides what
    // lies in hidden group frames, collapses the gaps, lays the page out again.
    void ApplyVisibility(const std::string& visibilityKey);
    // A document update from another view (the tree renamed a channel, ...). Base: nothing.
    virtual void OnDocumentUpdate(const void* sender, std::uint32_t hint);

    // Points the help pane (when shown) at the control's help topic, or at a blank page.
    void ShowContextHelp(ControlId id);
    // The control's rectangle in page coordinates; message 145 for an unknown control.
    Rect GetCtrlRect(ControlId id) const;
    // The page area's new size (page pixels): centres the controls and sets the scroll size
    // once the page is initialised and the width is not zero. Failures raise message 144.
    void OnSize(int width, int height);

    Form& GetForm() noexcept { return m_form; }
    const Form& GetForm() const noexcept { return m_form; }
    PageKind Kind() const noexcept { return m_info.kind; }
    const PageInfo& Info() const noexcept { return m_info; }
    LayoutTable Layout() const noexcept { return m_layout; }
    bool IsInitialised() const noexcept { return m_initialised; }
    Size PageSize() const noexcept { return m_pageSize; }

protected:
    using EventHandler = std::function<void(const FormEvent&)>;
    // Registers the page's handler of one kind of event on one control (0: on every control).
    // A later registration for the same pair replaces the earlier one.
    void On(EventKind kind, ControlId id, EventHandler handler);
    // Every user event. Base: the handler registered for it, and for FocusGained the help
    // topic of the control (after the page's own handler). Errors of the data layer in a
    // handler are shown with their message through the prompt.
    virtual void OnFormEvent(const FormEvent& event);

    // Lays the page out again from the template positions after the page hid or showed
    // controls itself (ApplyVisibility does this as its last step).
    void Recollapse();

    IPageSite& Site() const;
    const CDataItem& Root() const;
    EditSession& Session() const;
    IPrompt& Prompt() const;

    // Runs body; a CZantTrelkException raised inside gains "<class>::<operation>" with the
    // point number and "Exception Catched" in its trail and goes on.
    template <typename Body>
    auto WithContext(const char* operation, int point, Body&& body) -> decltype(body())
    {
        try {
            return body();
        } catch (CZantTrelkException& e) {
            e.AddCatched(std::string(m_info.className) + "::" + operation, point);
            throw;
        }
    }
    // Shows the message of a data-layer error through the prompt.
    void ShowError(const CZantTrelkException& error) const;

    // Shorthand for the string table.
    static std::string Text(int messageId);

private:
    void BuildForm();
    void ApplyFonts();
    void ApplyAccessibleNames();
    void Relayout();

    const PageInfo& m_info;
    ControlTemplates m_templates;
    LayoutTable m_layout;
    Form m_form;
    IPageSite* m_site = nullptr;
    bool m_initialised = false;
    Size m_pageSize;
    std::map<std::pair<EventKind, ControlId>, EventHandler> m_handlers;
};

} // namespace trelk::pages
