#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class QHelpEngine;

namespace trelk::app {

// The compiled help file of the language the program started with, opened on first use: the
// help pane and the help viewer read their topics from it. One per process.
class HelpSource {
public:
    enum class Status { Ok, NoRegistryEntry, FileMissing, Invalid };

    static HelpSource& Instance();
    ~HelpSource();

    // Opens the help file of the current language (GetHelpFilePath); the status says why not.
    Status Open();
    // Closes the help file and the windows that show it (also done when the application ends).
    void Close();
    // The engine of the open help file (null until Open succeeded).
    QHelpEngine* Engine() const { return m_engine.get(); }
    // The default topic of the help file.
    QUrl HomeUrl() const;
    // A topic: a full URL stays as it is; a path inside the help file ("/html/buttons.htm#vox")
    // becomes the URL of that topic.
    QUrl TopicUrl(const QString& topic) const;
    QByteArray FileData(const QUrl& url) const;

private:
    HelpSource() = default;
    QString m_namespace;
    QString m_collectionDir;
    std::unique_ptr<QHelpEngine> m_engine;
};

} // namespace trelk::app
