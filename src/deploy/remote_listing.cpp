#include "remote_listing.h"

#include <QList>

namespace pkp {

QHash<QString, qint64> parseLongListing(const QByteArray& listing)
{
    QHash<QString, qint64> files;
    for (const QByteArray& line : listing.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 9 || !fields[0].startsWith('-'))
            continue;
        bool ok = false;
        const qint64 size = fields[4].toLongLong(&ok);
        // Names the program sends hold no blanks, so the last field is the whole name.
        if (ok)
            files.insert(QString::fromUtf8(fields.last()), size);
    }
    return files;
}

QHash<QString, qint64> parseMlsd(const QByteArray& listing)
{
    QHash<QString, qint64> files;
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const qsizetype gap = line.indexOf(' ');
        if (gap < 0)
            continue;
        bool isFile = false;
        qint64 size = -1;
        for (const QByteArray& fact : line.left(gap).split(';')) {
            const qsizetype eq = fact.indexOf('=');
            if (eq < 0)
                continue;
            const QByteArray key = fact.left(eq).toLower();
            const QByteArray value = fact.mid(eq + 1);
            if (key == "type")
                isFile = value.toLower() == "file";
            else if (key == "size")
                size = value.toLongLong();
        }
        if (isFile && size >= 0)
            files.insert(QString::fromUtf8(line.mid(gap + 1)), size);
    }
    return files;
}

} // namespace pkp
