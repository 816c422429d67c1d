// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_file.h"

#include "color_schemes.h"
#include "folder_bounds.h"
#include "publish_messages.h"
#include "system_errors.h"

#include <QDir>
#include <QFile>

namespace pkp {

namespace {

// A template, so that UTF-16 literals, QString, QStringView and Latin-1 views can all be appended
// without first being converted to one type.
template <typename Line> void addLine(QString& out, Line line)
{
    out += line;
    out += u"\r\n";
}

// Length of the line end at `pos` (CR LF, LF or a lone CR), 0 when none stands there.
qsizetype lineEndAt(const QString& text, qsizetype pos)
{
    // Standing at the very end is allowed: textStart asks there when the last line has no line
    // end, and 0 keeps it at the end.
    if (pos >= text.size())
        return 0;
    if (text[pos] == u'\r')
        return pos + 1 < text.size() && text[pos + 1] == u'\n' ? 2 : 1;
    return text[pos] == u'\n' ? 1 : 0;
}

// Where the text behind the start-marker line begins, or -1 when no line is the marker.
qsizetype textStart(const QString& fileText)
{
    // The marker must be the whole line, so the same characters inside a longer line do not count.
    // For "a\r\n<!q_pkphtm s>\r\nhi" the first line ends at 1 and the next begins at 3; the marker
    // fills 3 to 16, and 18, where "hi" begins, is returned.
    const QLatin1StringView marker(kStartMarker);
    qsizetype lineStart = 0;
    while (lineStart < fileText.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < fileText.size() && fileText[lineEnd] != u'\r' &&
               fileText[lineEnd] != u'\n')
            ++lineEnd;
        // The scan stops either at a line end, which is at least one character long, or at the end
        // of the text. So each round moves forward or ends the loop, also on empty lines.
        const qsizetype next = lineEnd + lineEndAt(fileText, lineEnd);
        if (QStringView(fileText).sliced(lineStart, lineEnd - lineStart) == marker)
            return next;
        lineStart = next;
    }
    return -1;
}

} // namespace

// 7 gives "qph00007.htm", -7 gives "qph-00007.htm" and 123456 gives "qph123456.htm". The number is
// widened before qAbs because the smallest int has no positive counterpart in an int.
QString pageFileName(int n)
{
    // Like the "00000" number format: at least five digits, the sign in front.
    const QString digits = QStringLiteral("%1").arg(qAbs(qint64(n)), 5, 10, QLatin1Char('0'));
    return QStringLiteral("qph") + (n < 0 ? QStringLiteral("-") : QString()) + digits +
           QStringLiteral(".htm");
}

// Writing, reading and deleting all ask this before they join folder and name, since the join
// itself checks nothing. Letter case is ignored, so "INDEX.HTM" is refused as well.
bool isPageFileName(const QString& name)
{
    const bool bare = !name.isEmpty() && name != QLatin1String(".") &&
                      name != QLatin1String("..") && !name.contains(u'/') &&
                      !name.contains(u'\\') && !name.contains(QChar(0)) &&
                      !QDir::isAbsolutePath(name);
    const bool html = name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
                      name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
    return bare && html && name.compare(QLatin1String("index.htm"), Qt::CaseInsensitive) != 0;
}

bool containsEndMarker(const QString& text)
{
    return text.contains(QLatin1StringView(kEndMarker));
}

QString pageFileText(const QString& title, int color, const QString& text, const PageHead& head)
{
    static constexpr QStringView kRule = u"<hr width=\"100%\"></h1>";
    QString body = text;
    // CR LF is first brought down to LF; otherwise the next step would turn "a\r\nb" into
    // "a\r\r\nb".
    body.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    body.replace(u'\n', QLatin1StringView("\r\n"));

    QString out;
    out.reserve(400 + 2 * title.size() + body.size());
    // withHeadLines finds its place by these exact bytes: <html> and <head> as the first two
    // lines, later <title> alone on its line, each with CR LF. Changed here only, it would return
    // none for new files.
    addLine(out, u"<html>");
    addLine(out, u"<head>");
    // These lines bring their own CR LF, so they are appended without addLine. They are plain
    // ASCII, which a Latin-1 view carries unchanged.
    if (head != PageHead{})
        out += QLatin1StringView(headLineBytes(head));
    addLine(out, u"<title>");
    addLine(out, title);
    addLine(out, u"</title>");
    addLine(out, u"</head>");
    addLine(out, bodyTagForColor(color));
    addLine(out, u"<h1 align=center><font SIZE=+3>");
    addLine(out, title);
    addLine(out, u"</font></h1>");
    addLine(out, kRule);
    addLine(out, u"<font size=+1>");
    addLine(out, u"<pre>");
    addLine(out, QLatin1StringView(kStartMarker));
    // No line end is added: "hi" is written as "hi<!q_pkphtm e>". One added here would come back
    // as part of the text, and the page would grow by a line with each reading and saving.
    out += body;
    addLine(out, QLatin1StringView(kEndMarker));
    addLine(out, u"</pre>");
    addLine(out, u"</font>");
    addLine(out, u"</body>");
    addLine(out, kRule);
    addLine(out, u"<font size=+2><a href=\"index.htm\">戻る</a></font>");
    addLine(out, u"</html>");
    return out;
}

Result<void> writePageFile(const QString& folder, const QString& fileName, const QString& title,
                           int color, const QString& text, const PageHead& head)
{
    if (!isPageFileName(fileName))
        return failure(QString::fromUtf8(msg::kNotBareFileName));
    // The two are joined as they stand, so `folder` must already end with its separator.
    return writeCp932File(folder + fileName, pageFileText(title, color, text, head));
}

QString pageTextFromFile(const QString& fileText)
{
    const qsizetype start = textStart(fileText);
    if (start < 0)
        return {};
    // The search begins behind the start marker, so an end marker further up is passed over.
    // Unlike the start marker it may stand anywhere in a line, as the writer puts it right behind
    // the text.
    const qsizetype end = fileText.indexOf(QLatin1StringView(kEndMarker), start);
    QString text = end < 0 ? fileText.sliced(start) : fileText.sliced(start, end - start);
    text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    return decodeCp932References(text);
}

QString readPageText(const QString& folder, const QString& fileName)
{
    // A link out of the folder holds another file's text, never this page's.
    if (!isPageFileName(fileName) || !isInsideFolder(folder + fileName, folder))
        return {};
    // A failed read gives the same empty text as a page without any, so a caller cannot tell the
    // two apart by the result.
    const Result<QString> fileText = readCp932File(folder + fileName);
    return fileText ? pageTextFromFile(*fileText) : QString();
}

Result<void> deletePageFile(const QString& folder, const QString& fileName)
{
    if (!isPageFileName(fileName))
        return failure(QString::fromUtf8(msg::kNotBareFileName));
    QFile file(folder + fileName);
    // A file that is already gone counts as a failure too, and the caller gets the system's
    // reason.
    if (!file.remove())
        return failure(japaneseSystemError(file.errorString()));
    return {};
}

} // namespace pkp
