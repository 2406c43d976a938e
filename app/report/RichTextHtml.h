#pragma once

#include <QString>

namespace trelk::report {

// A report's HTML rewritten where Qt's rich-text engine reads it differently from a browser,
// so that the view and the printout look as the template means them:
//   - a "border:" shorthand in the style sheet is also written as its three longhands (the
//     engine draws table borders only from those);
//   - a table or cell whose class the style sheet gives a width (percent or pixels) gets it
//     as its width attribute (the engine takes those widths from the attribute only);
//   - a percentage width on a picture is dropped (the engine sizes the layout wrongly for
//     it); the picture shows at its own size, which the report pictures are made for.
// The report file itself is never changed.
QString RichTextHtml(const QString& html);

} // namespace trelk::report
