/*
 * Fetches string-table messages as QString and, for menu captions, cuts everything from the first
 * tab on.
 */
#include "app/QtText.h"

#include "platform/text/StringTable.h"

namespace trelk::app {

QString Msg(int id)
{
    return ToQt(text::Message(id));
}

QString MenuCaption(int id)
{
    QString caption = Msg(id);
    const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
    return tab < 0 ? caption : caption.left(tab);
}

} // namespace trelk::app
