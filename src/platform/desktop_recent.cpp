// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_recent.h"

#include "platform_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace pkp {

namespace {

// Elements are matched by namespace address and not by prefix, so a list that binds other prefixes
// is still understood.
const QString kBookmarkNs =
    QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kAppName = QStringLiteral("pokopehtml");
const QString kMimeType = QStringLiteral("application/x-pokopehtml-project");

QString stamp(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

// Copies the existing bookmarks and puts this program's entry for one file in place.
class Merger {
public:
    // The time becomes text once, so each stamp written in one run is the same.
    Merger(QString href, QDateTime now) : href_(std::move(href)), now_(stamp(now)) {}

    bool copy(QXmlStreamReader& in, QXmlStreamWriter& out);
    void writeNew(QXmlStreamWriter& out);

private:
    void startElement(QXmlStreamReader& in, QXmlStreamWriter& out);
    void endElement(QXmlStreamReader& in, QXmlStreamWriter& out);
    void writeBookmark(QXmlStreamWriter& out, const QString& added);
    void writeInfo(QXmlStreamWriter& out);
    void writeApplication(QXmlStreamWriter& out);

    QString href_;
    QString now_;
    // Number of elements open at this point: 1 is the root, 2 is a direct child of it such as a
    // bookmark.
    int depth_ = 0;
    // True from the start tag of the bookmark whose href matches until its end tag.
    bool inOurs_ = false;
    bool foundOurs_ = false;
    // Tells endElement() whether this program's entry still has to be added.
    bool wroteApplication_ = false;
    // Use count found in the old entry; it stays 0 when there was none, so the first one written
    // is 1.
    int count_ = 0;
};

// Passes the list through token by token, changing only what the two element handlers pick out.
// The result is true only without a read error and after our bookmark was refreshed or appended;
// an empty file is a read error, so it gives false.
bool Merger::copy(QXmlStreamReader& in, QXmlStreamWriter& out)
{
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartElement())
            startElement(in, out);
        else if (in.isEndElement())
            endElement(in, out);
        else if (!in.hasError())
            out.writeCurrentToken(in);
    }
    return !in.hasError() && foundOurs_;
}

void Merger::startElement(QXmlStreamReader& in, QXmlStreamWriter& out)
{
    ++depth_;
    // The raised error ends the loop in copy(), and add() then returns a failure before it opens
    // the target for writing.
    if (depth_ == 1 && in.name() != QLatin1String("xbel")) {
        in.raiseError(QStringLiteral("not XBEL"));
        return;
    }
    const auto attributes = in.attributes();
    // Only bookmarks directly under the root are compared; a deeper one is copied unchanged.
    if (depth_ == 2 && in.name() == QLatin1String("bookmark") &&
        attributes.value(QLatin1String("href")) == href_) {
        inOurs_ = foundOurs_ = true;
        out.writeStartElement(QStringLiteral("bookmark"));
        // The two old stamps are left out because they are written anew below, and the same
        // attribute twice would be malformed XML. Others, such as "added", keep their value.
        for (const auto& attribute : attributes) {
            if (attribute.name() == QLatin1String("modified") ||
                attribute.name() == QLatin1String("visited"))
                continue;
            out.writeAttribute(attribute);
        }
        out.writeAttribute(QStringLiteral("modified"), now_);
        out.writeAttribute(QStringLiteral("visited"), now_);
        return;
    }
    if (inOurs_ && in.namespaceUri() == kBookmarkNs && in.name() == QLatin1String("application") &&
        attributes.value(QLatin1String("name")) == kAppName) {
        // A missing or unreadable count becomes 0, so the entry restarts at 1.
        count_ = attributes.value(QLatin1String("count")).toInt();
        // This reads up to and including the element's end tag, which endElement() therefore never
        // sees. The depth is taken back here instead; otherwise it would stay one too high and the
        // tests for levels 2 and 1 would miss.
        in.skipCurrentElement();
        --depth_;
        return;
    }
    out.writeCurrentToken(in);
}

void Merger::endElement(QXmlStreamReader& in, QXmlStreamWriter& out)
{
    // The fresh entry goes in just before the closing tag, after the entries of other programs,
    // which have been copied by then.
    if (inOurs_ && in.namespaceUri() == kBookmarkNs && in.name() == QLatin1String("applications") &&
        !wroteApplication_)
        writeApplication(out);
    // Our bookmark closes without an applications element having taken the entry, so the
    // surrounding elements are written along with it.
    if (depth_ == 2 && inOurs_) {
        if (!wroteApplication_)
            writeInfo(out);
        inOurs_ = false;
    }
    // The root closes and no bookmark matched, so a new one becomes its last child. Setting
    // foundOurs_ lets copy() report success.
    if (depth_ == 1 && !foundOurs_) {
        writeBookmark(out, now_);
        out.writeCharacters(QStringLiteral("\n"));
        foundOurs_ = true;
    }
    // Lowered only after the tests above, which need the depth of the element being closed.
    --depth_;
    out.writeCurrentToken(in);
}

// Builds a complete list holding one bookmark, for when there is no file yet. Both prefixes are
// declared on the root so that the elements inside can share them.
void Merger::writeNew(QXmlStreamWriter& out)
{
    out.writeStartDocument();
    out.writeCharacters(QStringLiteral("\n"));
    out.writeStartElement(QStringLiteral("xbel"));
    out.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    out.writeNamespace(kBookmarkNs, QStringLiteral("bookmark"));
    out.writeNamespace(kMimeNs, QStringLiteral("mime"));
    out.writeCharacters(QStringLiteral("\n"));
    writeBookmark(out, now_);
    out.writeCharacters(QStringLiteral("\n"));
    out.writeEndElement();
    out.writeEndDocument();
}

void Merger::writeBookmark(QXmlStreamWriter& out, const QString& added)
{
    out.writeCharacters(QStringLiteral("  "));
    out.writeStartElement(QStringLiteral("bookmark"));
    out.writeAttribute(QStringLiteral("href"), href_);
    out.writeAttribute(QStringLiteral("added"), added);
    out.writeAttribute(QStringLiteral("modified"), now_);
    out.writeAttribute(QStringLiteral("visited"), now_);
    writeInfo(out);
    out.writeEndElement();
}

void Merger::writeInfo(QXmlStreamWriter& out)
{
    out.writeStartElement(QStringLiteral("info"));
    out.writeStartElement(QStringLiteral("metadata"));
    out.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    // Attributes written after an empty element still belong to it, until the next element or text
    // is written.
    out.writeEmptyElement(kMimeNs, QStringLiteral("mime-type"));
    out.writeAttribute(QStringLiteral("type"), kMimeType);
    out.writeStartElement(kBookmarkNs, QStringLiteral("applications"));
    writeApplication(out);
    out.writeEndElement();
    out.writeEndElement();
    out.writeEndElement();
}

// Writes the entry with the old count plus one, so 4 becomes 5. Setting wroteApplication_ at the
// end keeps endElement() from adding a second one.
void Merger::writeApplication(QXmlStreamWriter& out)
{
    out.writeEmptyElement(kBookmarkNs, QStringLiteral("application"));
    out.writeAttribute(QStringLiteral("name"), kAppName);
    out.writeAttribute(QStringLiteral("exec"), QStringLiteral("'pokopehtml %f'"));
    out.writeAttribute(QStringLiteral("modified"), now_);
    out.writeAttribute(QStringLiteral("count"), QString::number(count_ + 1));
    wroteApplication_ = true;
}

Failure fileFailure(const QString& file, const QString& reason)
{
    return failure(QString::fromUtf8(msg::kRecentListFailed) + QDir::toNativeSeparators(file) +
                   QStringLiteral(" (") + reason + QStringLiteral(")"));
}

} // namespace

DesktopRecentList::DesktopRecentList(QString bookmarkFile) : file_(std::move(bookmarkFile)) {}

QString DesktopRecentList::defaultFile()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative value is not meant for us; the standard falls back to the home folder.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/recently-used.xbel");
}

Result<void> DesktopRecentList::add(const QString& projectFile, const QDateTime& now)
{
    const QString href =
        QUrl::fromLocalFile(QFileInfo(projectFile).absoluteFilePath()).toString(QUrl::FullyEncoded);
    Merger merger(href, now);
    // The whole new list is built in memory first, so a merge that fails leaves the file on disk
    // untouched.
    QByteArray merged;
    QXmlStreamWriter out(&merged);
    QFile existing(file_);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return fileFailure(file_, existing.errorString());
        QXmlStreamReader in(&existing);
        if (!merger.copy(in, out))
            return fileFailure(file_, in.hasError() ? in.errorString() : QStringLiteral("XBEL"));
    } else {
        merger.writeNew(out);
    }
    QDir().mkpath(QFileInfo(file_).absolutePath());
    QSaveFile target(file_);
    // Has to be asked before commit() puts a file at this path.
    const bool fresh = !QFileInfo::exists(file_);
    if (!target.open(QIODevice::WriteOnly))
        return fileFailure(file_, target.errorString());
    // The list shows where the user has been: a new one is for the user's eyes only.
    if (fresh)
        target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The old list is replaced only by commit(). After a short write commit() is not reached, and
    // the temporary file is discarded with `target`.
    if (target.write(merged) != merged.size() || !target.commit())
        return fileFailure(file_, target.errorString());
    return {};
}

} // namespace pkp
