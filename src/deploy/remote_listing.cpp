// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote_listing.h"

#include <QList>

namespace pkp {

namespace {

// What follows the first `count` fields of a line: a name, blanks and all.
QByteArray restAfterFields(const QByteArray& line, int count)
{
    qsizetype at = 0;
    for (int field = 0; field < count; ++field) {
        // Fields may be padded with several blanks, so each round skips the run before a field and
        // then the field itself, stopping on the blank behind it.
        while (at < line.size() && line[at] == ' ')
            ++at;
        while (at < line.size() && line[at] != ' ')
            ++at;
    }
    // Drops just the one separating blank, so a name that begins with blanks keeps them. A line
    // that ends with the last counted field gives an empty name.
    return at < line.size() ? line.mid(at + 1) : QByteArray();
}

} // namespace

// Takes "-rw-r--r-- 1 u g 120 Jan 5 10:30 a b.htm" as the file "a b.htm" of 120 bytes with the
// time "Jan 5 10:30". Lines that don't fit are skipped, not reported.
QHash<QString, qint64> parseLongListing(const QByteArray& listing, QHash<QString, QString>* times)
{
    QHash<QString, qint64> files;
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Collapsing the padding gives each column a fixed index. The name is cut from the raw
        // line instead, since collapsing would also change blanks inside it.
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A leading '-' marks a regular file; folders, links and a "total" line drop out here.
        if (fields.size() < 9 || !fields[0].startsWith('-'))
            continue;
        bool ok = false;
        const qint64 size = fields[4].toLongLong(&ok);
        const QString name = QString::fromUtf8(restAfterFields(line, 8));
        if (!ok || name.isEmpty())
            continue;
        files.insert(name, size);
        if (times)
            times->insert(name, QString::fromLatin1(fields[5] + ' ' + fields[6] + ' ' + fields[7]));
    }
    return files;
}

QHash<QString, qint64> parseMlsd(const QByteArray& listing, QHash<QString, QString>* times)
{
    QHash<QString, qint64> files;
    for (QByteArray line : listing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // The first blank ends the facts, so later blanks belong to the name.
        const qsizetype gap = line.indexOf(' ');
        if (gap < 0)
            continue;
        bool isFile = false;
        // Stays -1 when the line has no size fact, and such an entry is left out below.
        qint64 size = -1;
        QByteArray modified;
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
            else if (key == "modify")
                modified = value;
        }
        if (!isFile || size < 0)
            continue;
        files.insert(QString::fromUtf8(line.mid(gap + 1)), size);
        if (times && !modified.isEmpty())
            times->insert(QString::fromUtf8(line.mid(gap + 1)), QString::fromLatin1(modified));
    }
    return files;
}

bool sameListingTime(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // An "ls -l" time has three parts, month, day, and hour or year. An MLSD time is a single
    // part, so two that differ are simply different.
    const QStringList first = a.split(u' ');
    const QStringList second = b.split(u' ');
    if (first.size() != 3 || second.size() != 3)
        return false;
    // One shows the hour, the other the year: the file aged past what "ls -l" calls recent.
    const bool oneHasHour = first[2].contains(u':') != second[2].contains(u':');
    // "Jan 5 10:30" matches "Jan 5 2023", but not "Jan 5 11:00", where both show the hour.
    return oneHasHour && first[0] == second[0] && first[1] == second[1];
}

} // namespace pkp
