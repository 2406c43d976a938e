#pragma once

// The channel, RF frequency and scan list pages in a profile window without widgets, over
// the installed templates: helpers to shape a template before it is opened and to show a
// page as the tree would.

#include "pages/PageKind.h"
#include "tests/pages/PageFixture.h"

#include <string>

namespace trelk::testing {

class ChannelPageTest : public PageTest {
protected:
    // Opens an installed template by model name ("KUD41904" for a 4 W display model).
    void Open(const std::string& model) { OpenTemplate(model + ".ky0"); }

    CDataItem Child(const std::string& name) const { return Root().GetChildByName(name); }
    CDataItem Frequency(int index) const { return Child("frequencies").GetChildByIndex(index); }
    // Sets an attribute behind the rule script's back, to shape a fixture; show the page
    // (again) afterwards.
    void Poke(const std::string& element, const std::string& attribute, const std::string& value)
    {
        Child(element).Element().SetAttribute(attribute, value);
    }
    void PokeChannel(int channel, const std::string& attribute, const std::string& value)
    {
        Channel(channel).Element().SetAttribute(attribute, value);
    }
    void PokeFrequency(int index, const std::string& attribute, const std::string& value)
    {
        Frequency(index).Element().SetAttribute(attribute, value);
    }
    std::string Stored(const char* attribute, int channel = 0) const
    {
        return Channel(channel).GetAttributeText(attribute);
    }

    // Shows the page of a kind (for a channel position) as a page switch does: a new page.
    template <typename View> View& Show(pages::PageKind kind, int channel = 0)
    {
        EXPECT_TRUE(window->SwitchPage(pages::MakeItemData(kind, channel)));
        window->DeliverPosted();
        View* view = dynamic_cast<View*>(window->CurrentPage());
        EXPECT_NE(view, nullptr) << "the page switch made another page";
        return *view;
    }

    const std::vector<std::string>& Items(pages::ControlId id) { return Form().Get(id).items; }
    // The text of a list's selected entry ("" when none).
    std::string Shown(pages::ControlId id)
    {
        const int selection = Form().Selection(id);
        return selection < 0 ? "" : Items(id)[static_cast<std::size_t>(selection)];
    }
};

} // namespace trelk::testing
