/*
 * Rewrites report HTML with regular expressions in three passes. RichTextHtml first expands the
 * borders inside the style blocks while gathering their original text, then turns the class widths
 * found in that text into attributes on the matching tags, and last strips percentage widths from
 * pictures. Text that no pattern matches passes through unchanged.
 */
#include "app/report/RichTextHtml.h"

#include <QList>
#include <QRegularExpression>

namespace trelk::report {

namespace {

QString ExpandBorderShorthands(const QString& css)
{
    // The look-behind refuses names that merely end in "border", and the closing semicolon is
    // required, so a last declaration without one stays as it is. "border: 1px solid #000;" gains
    // border-width:1px, border-style:solid and border-color:#000.
    static const QRegularExpression shorthand(
        QStringLiteral(R"((?<![-\w])border\s*:\s*([0-9.]+\w*)\s+(\w+)\s+(#[0-9A-Fa-f]{3,6}|\w+)\s*;)"));
    QString out = css;
    out.replace(shorthand,
                QStringLiteral("border:\\1 \\2 \\3; border-width:\\1; border-style:\\2; border-color:\\3;"));
    return out;
}

struct ClassWidth {
    QString element; // "table", "td" or "th"
    QString className;
    QString width; // as a width attribute: "40%" or "32"
};

// The widths the style sheet gives table and cell classes ("td.ItemName { width: 40%; }").
QList<ClassWidth> ClassWidths(const QString& css)
{
    static const QRegularExpression rule(QStringLiteral(R"(\b(table|td|th)\.([\w-]+)\s*\{([^}]*)\})"));
    // The look-behind keeps max-width and border-width out. Only whole numbers in % or px count:
    // "2.5%" or "3em" gives no width.
    static const QRegularExpression width(QStringLiteral(R"((?<![-\w])width\s*:\s*(\d+)(%|px)\s*(;|$))"));
    QList<ClassWidth> widths;
    for (const QRegularExpressionMatch& match : rule.globalMatch(css)) {
        const QRegularExpressionMatch found = width.match(match.captured(3).trimmed());
        // The attribute takes bare pixels, so "32px" becomes "32" while "40%" keeps its sign.
        if (found.hasMatch())
            widths.push_back({match.captured(1), match.captured(2),
                              found.captured(1) + (found.captured(2) == "%" ? "%" : "")});
    }
    return widths;
}

// Gives every start tag of the element with the class the width attribute, unless it has one.
QString SetWidthAttributes(const QString& html, const ClassWidth& rule)
{
    // The word boundary stops "th" from matching "thead". The class attribute must hold this one
    // name alone; a tag with two classes is not matched.
    const QRegularExpression tag(QStringLiteral("<") + rule.element + QStringLiteral("\\b[^>]*\\sclass=\"") +
                                 QRegularExpression::escape(rule.className) + QStringLiteral("\"[^>]*>"));
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : tag.globalMatch(html)) {
        out += html.mid(from, match.capturedStart() - from);
        QString start = match.captured();
        // Inserted just before the closing bracket: <td class="ItemName"> becomes <td
        // class="ItemName" width="40%">.
        if (!start.contains(QStringLiteral(" width=")))
            start.insert(start.size() - 1, QStringLiteral(" width=\"") + rule.width + '"');
        out += start;
        from = match.capturedEnd();
    }
    return out + html.mid(from);
}

} // namespace

QString RichTextHtml(const QString& html)
{
    static const QRegularExpression styleBlock(QStringLiteral(R"((<style[^>]*>)(.*?)(</style>))"),
                                               QRegularExpression::DotMatchesEverythingOption |
                                                   QRegularExpression::CaseInsensitiveOption);
    QString out;
    QString css;
    qsizetype last = 0;
    // Only the text between the style tags is replaced; the closing tag is copied with the stretch
    // that follows it.
    for (const QRegularExpressionMatch& match : styleBlock.globalMatch(html)) {
        out += html.mid(last, match.capturedStart(2) - last);
        out += ExpandBorderShorthands(match.captured(2));
        css += match.captured(2);
        last = match.capturedEnd(2);
    }
    out += html.mid(last);

    for (const ClassWidth& rule : ClassWidths(css))
        out = SetWidthAttributes(out, rule);

    // Takes the space before the attribute too; a width in plain pixels does not match and stays.
    static const QRegularExpression pictureWidth(QStringLiteral(R"((<img\b[^>]*?)\s+width="\d+%")"),
                                                 QRegularExpression::CaseInsensitiveOption);
    out.replace(pictureWidth, QStringLiteral("\\1"));
    return out;
}

} // namespace trelk::report
