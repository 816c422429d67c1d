// SPDX-License-Identifier: GPL-3.0-or-later
#include "webdav_listing.h"

#include <QXmlStreamReader>

namespace pkp {

namespace {

// Turns the XML a WebDAV server sends for PROPFIND into file sizes and change stamps, and supplies
// the request body that asks for them. parseMultistatus walks the document once with a single
// stream reader, which it hands down through readResponse, readPropstat and readProp. Each helper
// must stop at the end tag of its own element, or the caller's loop loses its place. davListing
// then drops folders and entries without a name or size.
const QString kDav = QStringLiteral("DAV:");

bool isDav(const QXmlStreamReader& xml, const char* name)
{
    return xml.namespaceUri() == kDav && xml.name() == QLatin1String(name);
}

// The href is a path or a whole URL, percent-encoded; only its last part names the entry.
QString lastPart(const QString& href)
{
    QStringView path = QStringView(href).trimmed();
    // A folder's href may end in a slash: "/site/img/" must give "img", not an empty name.
    while (path.endsWith(u'/'))
        path.chop(1);
    const QStringView part = path.mid(path.lastIndexOf(u'/') + 1);
    if (!part.contains(u'%'))
        return part.toString();
    // Decoded after the split, so an escaped slash stays inside the name. The bytes are joined
    // before UTF-8 is read, as one character can span several escapes.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part.toUtf8()));
}

// One <response>: its href and the properties of its propstat whose status is 200.
struct Response {
    DavEntry entry;
    DavEntry pending; // of the propstat being read
    bool hasHref = false;
};

void readProp(QXmlStreamReader& xml, DavEntry& into)
{
    while (xml.readNextStartElement()) {
        if (isDav(xml, "resourcetype")) {
            while (xml.readNextStartElement()) {
                if (isDav(xml, "collection"))
                    into.folder = true;
                // Moves past the end tag of the child, matched or not, so the loop meets the next
                // sibling.
                xml.skipCurrentElement();
            }
        } else if (isDav(xml, "getcontentlength")) {
            bool ok = false;
            const qint64 size = xml.readElementText().trimmed().toLongLong(&ok);
            // An empty or unreadable length becomes -1, unknown, rather than 0, which is a real
            // empty file.
            into.size = ok ? size : -1;
        } else if (isDav(xml, "getetag")) {
            into.etag = xml.readElementText().trimmed();
        } else if (isDav(xml, "getlastmodified")) {
            into.modified = xml.readElementText().trimmed();
        } else {
            xml.skipCurrentElement();
        }
    }
}

void readPropstat(QXmlStreamReader& xml, Response& response)
{
    // Collected aside, because the status that decides whether these values count may follow them.
    DavEntry found;
    bool fine = false;
    while (xml.readNextStartElement()) {
        if (isDav(xml, "prop"))
            readProp(xml, found);
        else if (isDav(xml, "status"))
            fine = xml.readElementText().contains(QLatin1String(" 200"));
        else
            xml.skipCurrentElement();
    }
    if (!fine)
        return;
    DavEntry& e = response.entry;
    e.folder = e.folder || found.folder;
    if (found.size >= 0)
        e.size = found.size;
    if (!found.etag.isEmpty())
        e.etag = found.etag;
    if (!found.modified.isEmpty())
        e.modified = found.modified;
}

Response readResponse(QXmlStreamReader& xml)
{
    Response response;
    while (xml.readNextStartElement()) {
        if (isDav(xml, "href")) {
            response.entry.name = lastPart(xml.readElementText());
            response.hasHref = true;
        } else if (isDav(xml, "propstat")) {
            readPropstat(xml, response);
        } else {
            xml.skipCurrentElement();
        }
    }
    return response;
}

} // namespace

std::optional<QList<DavEntry>> parseMultistatus(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || !isDav(xml, "multistatus"))
        return std::nullopt;
    QList<DavEntry> entries;
    while (xml.readNextStartElement()) {
        if (!isDav(xml, "response")) {
            xml.skipCurrentElement();
            continue;
        }
        Response response = readResponse(xml);
        if (response.hasHref)
            entries.append(response.entry);
    }
    // The loop ends on a parse error too; without this test an answer cut short would pass for a
    // complete, shorter folder.
    if (xml.hasError())
        return std::nullopt;
    return entries;
}

RemoteListing davListing(const QList<DavEntry>& entries)
{
    RemoteListing listing;
    for (const DavEntry& e : entries) {
        // The answer for a folder also names the folder itself; it goes out here with the
        // subfolders.
        if (e.folder || e.size < 0 || e.name.isEmpty())
            continue;
        listing.sizes.insert(e.name, e.size);
        // Apache calls a tag weak ("W/") while the file is under a second old and strong
        // afterwards; the tag itself is what tells a change.
        const QString tag = e.etag.startsWith(QLatin1String("W/")) ? e.etag.mid(2) : e.etag;
        const QString stamp = tag.isEmpty() ? e.modified : tag;
        if (!stamp.isEmpty())
            listing.times.insert(e.name, stamp);
    }
    return listing;
}

QByteArray davListingRequest()
{
    // These four properties are the ones readProp looks for; a new one needs both places.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<D:propfind xmlns:D=\"DAV:\"><D:prop>"
           "<D:resourcetype/><D:getcontentlength/><D:getetag/><D:getlastmodified/>"
           "</D:prop></D:propfind>";
}

} // namespace pkp
