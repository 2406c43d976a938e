/*
 * Keeps one process-wide factory pointer; setting it to null brings back the placeholder, which is
 * built on first use.
 */
#include "app/PageSeam.h"

#include "app/PlaceholderPages.h"

namespace trelk::app {

namespace {
IPageFactory* g_factory = nullptr;
}

IPageFactory& CurrentPageFactory()
{
    if (g_factory)
        return *g_factory;
    static PlaceholderPageFactory placeholder;
    return placeholder;
}

void SetPageFactory(IPageFactory* factory)
{
    g_factory = factory;
}

} // namespace trelk::app
