#include "app/PlaceholderPages.h"

#include "document/ProfileDocument.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace trelk::app {

const char* PageKindName(int pageKind)
{
    static const char* const kNames[kPageKindCount] = {
        "Radio Information", "General Settings", "Audio", "Buttons", "RF Frequency",
        "Channels", "Channel", "Scan List", "Customized PL", "Customized DPL",
    };
    return pageKind >= 0 && pageKind < kPageKindCount ? kNames[pageKind] : "";
}

namespace {

class PlaceholderTree final : public QTreeWidget, public IPaneView {
public:
    PlaceholderTree(IPageHost& host, QWidget* parent) : QTreeWidget(parent), m_host(host)
    {
        setObjectName(QStringLiteral("navigationTree"));
        setHeaderHidden(true);
        setAccessibleName(QStringLiteral("Navigation"));
        auto* root = new QTreeWidgetItem(this, {QString::fromLatin1(PageKindName(kRadioInfoPage))});
        root->setData(0, Qt::UserRole, MakeItemData(kRadioInfoPage, 0));
        for (int kind = 1; kind < kPageKindCount; ++kind) {
            auto* item = new QTreeWidgetItem(root, {QString::fromLatin1(PageKindName(kind))});
            item->setData(0, Qt::UserRole, MakeItemData(kind, 0));
        }
        expandAll();
        connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
            if (!now || m_switching)
                return;
            // The page shown must accept its values before another one replaces it.
            if (before && !m_host.ValidateCurrentPage()) {
                m_switching = true;
                setCurrentItem(before);
                m_switching = false;
                return;
            }
            m_host.SwitchPage(now->data(0, Qt::UserRole).toUInt());
        });
    }
    QWidget* Widget() override { return this; }
    void InitialUpdate() override
    {
        m_switching = true;
        setCurrentItem(topLevelItem(0));
        m_switching = false;
        m_host.SwitchPage(MakeItemData(kRadioInfoPage, 0));
    }

private:
    IPageHost& m_host;
    bool m_switching = false;
};

class PlaceholderPage final : public QWidget, public IPageView {
public:
    PlaceholderPage(int kind, IPageHost& host, QWidget* parent) : QWidget(parent), m_kind(kind)
    {
        setObjectName(QStringLiteral("page%1").arg(kind));
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(QString::fromLatin1(PageKindName(kind)), this);
        QFont font = title->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.3);
        title->setFont(font);
        layout->addWidget(title);
        auto* model = new QLabel(QStringLiteral("Model %1").arg(QString::fromStdString(host.Document().ModelCode())), this);
        layout->addWidget(model);
        layout->addStretch();
    }
    QWidget* Widget() override { return this; }
    int PageKind() const override { return m_kind; }

private:
    int m_kind;
};

} // namespace

IPaneView* PlaceholderPageFactory::CreateTree(IPageHost& host, QWidget* parent)
{
    return new PlaceholderTree(host, parent);
}

IPageView* PlaceholderPageFactory::CreatePage(int pageKind, IPageHost& host, QWidget* parent)
{
    if (pageKind < 0 || pageKind >= kPageKindCount)
        return nullptr;
    return new PlaceholderPage(pageKind, host, parent);
}

} // namespace trelk::app
