// SPDX-License-Identifier: GPL-3.0-or-later
#include "site_check.h"

#include <QList>
#include <QUrl>

namespace pkp {

// Interprets the addresses and Content-Type values that a check of published pages works with.
// charsetOf extracts the label that isShiftJisLabel then judges, while siteFolderUrl makes the
// base that page names are resolved against and sameSite compares two addresses. None of the
// functions depends on an earlier call.
bool isPublicUrl(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QByteArray charsetOf(const QByteArray& contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    // Part 0 is the media type itself, so parameters start at 1.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype equals = parts[i].indexOf('=');
        if (equals < 0 || parts[i].left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parts[i].mid(equals + 1).trimmed();
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.toLower();
    }
    return {};
}

QUrl siteFolderUrl(const QString& publicUrl)
{
    QUrl url(publicUrl.trimmed());
    url.setQuery(QString());
    url.setFragment(QString());
    QString path = url.path();
    // With no slash in the path, lastIndexOf gives -1 and the whole path is taken.
    const QString last = path.mid(path.lastIndexOf(u'/') + 1);
    static const QStringList kPages = {QStringLiteral(".htm"), QStringLiteral(".html")};
    for (const QString& ending : kPages) {
        if (last.endsWith(ending, Qt::CaseInsensitive)) {
            // "/shop/index.htm" becomes "/shop/", while "/shop" has no page ending and only gains
            // its slash below.
            path.chop(last.size());
            break;
        }
    }
    // Without the final slash, resolving a page name against this address would replace the last
    // folder instead of going below it.
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path);
    return url;
}

bool sameSite(const QUrl& from, const QUrl& to)
{
    const QString a = from.host().toLower();
    const QString b = to.host().toLower();
    if (a != b && b != QStringLiteral("www.") + a)
        return false;
    const auto defaultPort = [](const QUrl& url) {
        return url.scheme().toLower() == QLatin1String("https") ? 443 : 80;
    };
    // Under one scheme, a port left out equals the default written out, so https with and without
    // 443 match.
    if (from.scheme().compare(to.scheme(), Qt::CaseInsensitive) == 0)
        return from.port(defaultPort(from)) == to.port(defaultPort(to));
    // http to https (or back) is the same site only on the default ports of each.
    return from.port(defaultPort(from)) == defaultPort(from) &&
           to.port(defaultPort(to)) == defaultPort(to);
}

bool isShiftJisLabel(const QByteArray& charset)
{
    // The labels the encoding standard maps to Shift_JIS.
    static const QList<QByteArray> labels = {"csshiftjis", "ms932", "ms_kanji",    "shift-jis",
                                             "shift_jis",  "sjis",  "windows-31j", "x-sjis"};
    return labels.contains(charset.toLower());
}

} // namespace pkp
