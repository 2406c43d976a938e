#include "app/DesktopService.h"

#include "app/MainFrame.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace trelk::app {

DesktopService::DesktopService(MainFrame& frame) : m_frame(frame)
{
    new DesktopServiceAdaptor(this);
}

DesktopService::~DesktopService()
{
    if (m_registered) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        bus.unregisterService(QString::fromLatin1(kApplicationId));
    }
}

bool DesktopService::Register()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (!bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportAdaptors))
        return false;
    // Another running instance keeps the name; this one stays an independent window.
    if (!bus.registerService(QString::fromLatin1(kApplicationId))) {
        bus.unregisterObject(QString::fromLatin1(kObjectPath));
        return false;
    }
    m_registered = true;
    return true;
}

void DesktopService::Activate()
{
    m_frame.show();
    m_frame.raise();
    m_frame.activateWindow();
}

void DesktopService::Open(const QStringList& uris)
{
    Activate();
    // The bus call is answered at once; the profiles open (and ask their questions)
    // afterwards, from the event loop.
    QStringList paths;
    for (const QString& uri : uris) {
        const QUrl url(uri);
        if (url.isLocalFile())
            paths << url.toLocalFile();
        else if (url.scheme().isEmpty())
            paths << uri;
    }
    m_pending << paths;
    OpenPending();
}

void DesktopService::OpenPending()
{
    // While a dialog of the program is up (a transfer's progress, a question) the profiles
    // wait: opening one then would change the active profile under the dialog.
    QTimer::singleShot(QApplication::activeModalWidget() ? 250 : 0, this, [this] {
        if (QApplication::activeModalWidget()) {
            OpenPending();
            return;
        }
        const QStringList paths = std::exchange(m_pending, {});
        for (const QString& path : paths)
            m_frame.OpenDocumentFile(path);
    });
}

DesktopServiceAdaptor::DesktopServiceAdaptor(DesktopService* service)
    : QDBusAbstractAdaptor(service), m_service(service)
{
}

void DesktopServiceAdaptor::Activate(const QVariantMap&)
{
    m_service->Activate();
}

void DesktopServiceAdaptor::Open(const QStringList& uris, const QVariantMap&)
{
    m_service->Open(uris);
}

void DesktopServiceAdaptor::ActivateAction(const QString&, const QVariantList&, const QVariantMap&)
{
    m_service->Activate();
}

} // namespace trelk::app
