#pragma once

#include <QDBusAbstractAdaptor>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace trelk::app {

class MainFrame;

// The program on the session bus as a freedesktop application (org.freedesktop.Application
// at /org/trelk/Trelk under the name org.trelk.Trelk): the file manager's open request for a
// profile reaches the running instance, which opens it like the Open command. The first
// instance holds the name; later ones run without it, as independent windows do.
class DesktopService final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kApplicationId = "org.trelk.Trelk";
    static constexpr const char* kObjectPath = "/org/trelk/Trelk";

    explicit DesktopService(MainFrame& frame);
    ~DesktopService() override;
    // False without a session bus or when another instance holds the name.
    bool Register();
    bool IsRegistered() const { return m_registered; }

    // What the bus methods do.
    void Activate();
    void Open(const QStringList& uris);

private:
    void OpenPending();

    MainFrame& m_frame;
    QStringList m_pending;
    bool m_registered = false;
};

// The bus face of DesktopService.
class DesktopServiceAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit DesktopServiceAdaptor(DesktopService* service);

public slots:
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& actionName, const QVariantList& parameter,
                        const QVariantMap& platformData);

private:
    DesktopService* m_service;
};

} // namespace trelk::app
