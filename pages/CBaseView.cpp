/*
 * Runs the shared life of a page: the form is built from static tables, filled by the virtual
 * LoadRes and LoadData, then hidden, collapsed and centred to fit the model and the window. User
 * events enter through one form callback, go to the handlers kept by event kind and control id,
 * and end in the error prompt if the data layer fails. Profile, settings, help pane and prompt are
 * all reached through the site, so OnInitialUpdate must come before anything that uses them.
 * Visibility is only ever taken away here, and positions restart from the templates before each
 * collapse.
 */
#include "pages/CBaseView.h"

#include "model/EditSession.h"
#include "model/ModelRules.h"
#include "model/ProductSettings.h"
#include "pages/FormLayout.h"
#include "platform/base/Prompt.h"
#include "platform/text/MessageIds.h"
#include "platform/text/StringTable.h"
#include "platform/xml/NodeList.h"

#include <charconv>
#include <set>
#include <stdexcept>

namespace trelk::pages {

namespace {

// A label's text without its mnemonic marks: "&Add" reads "Add", "&&" an ampersand.
std::string WithoutMnemonic(const std::string& text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The mark is skipped and the next character copied whatever it is, so "Save && Exit"
        // gives "Save & Exit". A single mark at the very end has nothing to underline and is
        // dropped.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        plain += text[i];
    }
    return plain;
}

// Check boxes are left out because they name themselves only when they have text;
// ApplyAccessibleNames tests that separately.
bool NamesItself(ControlKind kind)
{
    return kind == ControlKind::Label || kind == ControlKind::HeadingBand || kind == ControlKind::Button ||
           kind == ControlKind::GroupFrame;
}

std::optional<ControlId> ParseId(const std::string& text)
{
    ControlId id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be a number: "12a" stops the parser before the end and an empty text
    // never starts it, so both give no id instead of a partial one.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return id;
}

// The schema-less settings hold booleans as "1"/"0" or "true"/"false".
bool IsFalse(const std::string& text)
{
    return text == "0" || text == "false";
}

} // namespace

CBaseView::CBaseView(PageKind kind, ControlTemplates controls, LayoutTable layout)
    : m_info(GetPageInfo(kind)), m_templates(controls), m_layout(layout)
{
    // The form keeps a callback holding this page's address, which stays valid because a page can
    // be neither copied nor moved.
    m_form.SetHandler([this](const FormEvent& event) { OnFormEvent(event); });
}

CBaseView::~CBaseView() = default;

bool CBaseView::ValidatePage()
{
    return true;
}

int CBaseView::OnFocusRequest(int /*message*/, int /*argument*/)
{
    return 0;
}

void CBaseView::LoadData() {}

void CBaseView::LoadRes()
{
    for (const ControlTemplate& control : m_templates) {
        // A text id of zero marks a control without a fixed text, such as a list or a picture.
        if (control.textId != 0)
            m_form.SetText(control.id, Text(control.textId));
    }
}

void CBaseView::BuildForm()
{
    for (const ControlTemplate& control : m_templates)
        m_form.Add(control.id, control.kind, control.rect, control.style);
    // Tab order follows the layout table, not the order in which the templates create the
    // controls; ApplyAccessibleNames walks this same order.
    m_form.SetTabOrder(layout::TableOrder(m_layout));
}

void CBaseView::ApplyFonts()
{
    for (const LayoutEntry& entry : layout::Entries(m_layout)) {
        if (!m_form.Has(entry.id))
            continue;
        if (entry.kind == LayoutKind::Heading)
            m_form.SetFont(entry.id, FontRole::Heading, true);
        else if (entry.kind == LayoutKind::SubHeading)
            m_form.SetFont(entry.id, FontRole::SubHeading, true);
    }
}

void CBaseView::ApplyAccessibleNames()
{
    // Fields take the text of the label that stands before them in the layout table.
    std::string label;
    for (ControlId id : m_form.TabOrder()) {
        const Control& control = m_form.Get(id);
        const std::string own = WithoutMnemonic(control.text);
        if (NamesItself(control.kind) || (control.kind == ControlKind::CheckBox && !own.empty())) {
            // Only empty names are filled, so a name the page set itself in LoadRes or LoadData
            // survives.
            if (control.accessibleName.empty())
                m_form.SetAccessibleName(id, own);
            // The label stays in force until the next one, so two fields after one label both take
            // its text. Headings and buttons in between do not replace it.
            if (control.kind == ControlKind::Label)
                label = own;
            continue;
        }
        if (control.accessibleName.empty())
            m_form.SetAccessibleName(id, label);
    }
}

void CBaseView::InitControls()
{
    // Names come last because they are derived from the texts that LoadRes and LoadData put on the
    // controls.
    ApplyFonts();
    LoadRes();
    WithContext("LoadData", 1, [&] { LoadData(); });
    ApplyAccessibleNames();
}

void CBaseView::OnInitialUpdate(IPageSite& site)
{
    // The site is stored first because LoadData reaches the profile through Site(), which throws
    // while the pointer is null.
    m_site = &site;
    BuildForm();
    m_initialised = true;
    InitControls();
    // A zero width is only recorded; centring waits for the first OnSize call with a real width.
    OnSize(0, 0);
}

void CBaseView::ApplyVisibility(const std::string& visibilityKey)
{
    const CDataItem& root = Root();
    const std::string model = root.GetChildByName("factory_setting").GetAttributeText("model");
    const std::string modelKind = IsDisplayModelCode(model) ? "Display" : "NonDisplay";

    std::set<ControlId> listed;
    auto takeEntry = [&](const xml::Node& entry) {
        const std::optional<ControlId> id = ParseId(entry.GetAttribute("ID").value_or(""));
        if (!id)
            return;
        // An entry counts as listed even when it hides its control. The sweep below hides what no
        // entry named, so an entry without isVisible is enough to keep a control shown.
        listed.insert(*id);
        const std::optional<std::string> visible = entry.GetAttribute("isVisible");
        if (m_form.Has(*id) && visible && IsFalse(*visible))
            m_form.SetVisible(*id, false);
    };
    const xml::NodeList nodes = Site().Settings().GetVisibleSettingNodes(visibilityKey);
    for (const xml::Node& node : nodes) {
        const std::string name = node.BaseName();
        if (name == "Display" || name == "NonDisplay") {
            // Controls named only in the other model kind's group never reach the listed set and
            // are therefore hidden by the sweep below.
            if (name != modelKind)
                continue;
            for (xml::Node child = node.FirstChild(); child; child = child.NextSibling()) {
                if (child.Type() == xml::NodeType::Element && child.BaseName() == "Control")
                    takeEntry(child);
            }
            continue;
        }
        takeEntry(node);
    }
    const bool repeater = IsRepeaterModel(root);
    for (ControlId id : m_form.Ids()) {
        if (listed.count(id) == 0 || (m_form.Get(id).HasStyle(kRepeaterOnly) && !repeater))
            m_form.SetVisible(id, false);
    }
    Recollapse();
}

void CBaseView::Recollapse()
{
    // Positions start again from the template, so that collapsing twice gives the same page
    // as collapsing once.
    for (const ControlTemplate& control : m_templates)
        m_form.SetRect(control.id, control.rect);
    // Hiding comes before collapsing, since controls inside a hidden frame must already be hidden
    // for their rows to count as gaps.
    layout::HideInsideHiddenFrames(m_form, m_layout);
    layout::Collapse(m_form, m_layout);
    Relayout();
}

void CBaseView::OnDocumentUpdate(const void* /*sender*/, std::uint32_t /*hint*/) {}

void CBaseView::ShowContextHelp(ControlId id)
{
    IHelpPane* pane = Site().HelpPane();
    if (pane == nullptr)
        return;
    const std::string topic = Site().Settings().GetHelpPageName(m_info.helpKey, std::to_string(id));
    const std::string url =
        topic.empty() ? std::string(kBlankHelpUrl) : HelpTopicUrl(Site().HelpFilePath(), topic);
    // Moving the focus between controls that share a topic leaves the pane where it is instead of
    // loading the page again.
    if (pane->CurrentUrl() != url)
        pane->Navigate(url);
    // A topic the help file lacks ends on the viewer's error page; show a blank page instead.
    if (pane->CurrentUrl().find("dnserror.htm") != std::string::npos)
        pane->Navigate(kBlankHelpUrl);
}

Rect CBaseView::GetCtrlRect(ControlId id) const
{
    if (!m_form.Has(id))
        throw CZantTrelkException(kMsgConvertCoordinate, "CBaseView::GetCtrlRect", 1,
                                  "Control=" + std::to_string(id));
    return m_form.Get(id).rect;
}

void CBaseView::OnSize(int width, int height)
{
    m_pageSize = {width, height};
    if (!m_initialised || width == 0)
        return;
    Relayout();
}

void CBaseView::Relayout()
{
    try {
        // Without a known width there is nothing to centre in, but the scroll size is still
        // brought up to date.
        if (m_pageSize.width != 0)
            layout::Centre(m_form, m_layout, m_pageSize.width);
        m_form.SetScrollSize(layout::ScrollSizeFor(m_form, m_layout));
    } catch (const std::out_of_range& e) {
        // The range error becomes a data-layer error, the one kind OnFormEvent catches and shows.
        throw CZantTrelkException(kMsgSetViewSize, "CBaseView::OnSize", 1, e.what());
    }
}

void CBaseView::On(EventKind kind, ControlId id, EventHandler handler)
{
    m_handlers[{kind, id}] = std::move(handler);
}

void CBaseView::OnFormEvent(const FormEvent& event)
{
    try {
        // A handler for the exact control wins over the one registered for id 0; the two never
        // both run for one event.
        auto it = m_handlers.find({event.kind, event.id});
        if (it == m_handlers.end())
            it = m_handlers.find({event.kind, 0});
        if (it != m_handlers.end())
            it->second(event);
        if (event.kind == EventKind::FocusGained)
            ShowContextHelp(event.id);
        // A click on the background gives the page title the focus, so that a text field
        // loses it and its text is written.
        if (event.kind == EventKind::BackgroundClicked && !m_layout.empty() &&
            m_form.Has(m_layout.front().id))
            m_form.SetFocus(m_layout.front().id);
    } catch (const CZantTrelkException& e) {
        ShowError(e);
    }
}

IPageSite& CBaseView::Site() const
{
    // This is a misuse of the class rather than a data error, so OnFormEvent does not turn it into
    // a message and it goes on to the caller.
    if (m_site == nullptr)
        throw std::logic_error(std::string(m_info.className) + " used before its initial update");
    return *m_site;
}

const CDataItem& CBaseView::Root() const
{
    return Site().RootItem();
}

EditSession& CBaseView::Session() const
{
    return Site().Session();
}

IPrompt& CBaseView::Prompt() const
{
    return Site().Prompt();
}

void CBaseView::ShowError(const CZantTrelkException& error) const
{
    Prompt().Show(Text(error.MessageId()), kPromptOk | kPromptError, error.MessageId());
}

std::string CBaseView::Text(int messageId)
{
    return text::Message(messageId);
}

} // namespace trelk::pages
