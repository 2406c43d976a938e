#pragma once

#include <QString>

#include <string>

namespace trelk::app {

// The system's texts are UTF-8; Qt's are UTF-16.
inline QString ToQt(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQt(const QString& text)
{
    return text.toStdString();
}

// Message `id` of the string table.
QString Msg(int id);
// A menu caption of the string table without its accelerator text ("&New\tCtrl+N" -> "&New").
QString MenuCaption(int id);

} // namespace trelk::app
