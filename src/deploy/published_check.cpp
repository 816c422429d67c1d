// SPDX-License-Identifier: GPL-3.0-or-later
#include "published_check.h"

#include "charset_messages.h"
#include "image_sources.h"
#include "link_messages.h"
#include "page_fetch.h"

#include <QFile>
#include <QUrl>

namespace pkp {

namespace {

// Pages with one kind of fault: the first one by name, and how many.
struct Finding {
    QString first;
    QString detail;
    int count = 0;

    void add(const QString& name, const QString& what = {})
    {
        // The count is tested before it rises, so only the first call stores a name and detail.
        if (count++ == 0) {
            first = name;
            detail = what;
        }
    }
};

struct Findings {
    Finding unreachable, differs, notHtml, noCharset, wrongCharset, pictureMissing, noRobots;
    int checked = 0;
    int serverErrors = 0;
    int picturesChecked = 0;
};

// A browser asks for a name by its UTF-8 bytes, escaped, whatever the page's encoding.
QByteArray addressOf(const QString& publicUrl, const QString& name)
{
    return siteFolderUrl(publicUrl)
        .resolved(QUrl(QString::fromLatin1(QUrl::toPercentEncoding(name, "/"))))
        .toEncoded();
}

// The media type alone, lower case: "text/html" of "text/html; charset=…".
QByteArray mediaTypeOf(const QByteArray& contentType)
{
    return contentType.left(contentType.indexOf(';')).trimmed().toLower();
}

// A robots meta that asks to be left out of the index, however it is written.
bool carriesNoIndex(const QByteArray& body)
{
    const QByteArray lower = body.toLower();
    for (qsizetype at = lower.indexOf("<meta"); at >= 0; at = lower.indexOf("<meta", at + 5)) {
        const qsizetype end = lower.indexOf('>', at);
        const QByteArray tag = lower.mid(at, end < 0 ? -1 : end - at);
        if (tag.contains("robots") && tag.contains("noindex"))
            return true;
    }
    return false;
}

// Whether the check can go on after this page. `robots`: the page should keep search
// engines out.
bool judge(const QString& name, const FetchedPage& page, const QByteArray& sent, bool robots,
           Findings& found)
{
    if (!page.failure.isEmpty()) {
        found.unreachable.add(name, page.failure);
        if (page.status >= 500)
            ++found.serverErrors;
        return !page.connectionFailed;
    }
    ++found.checked;
    if (robots && !carriesNoIndex(page.body))
        found.noRobots.add(name);
    if (page.longer || page.body != sent) {
        found.differs.add(name);
        return true;
    }
    // Served as text/plain, a page shows its HTML source instead of itself.
    const QByteArray type = mediaTypeOf(page.contentType);
    if (!type.isEmpty() && type != "text/html" && type != "application/xhtml+xml") {
        found.notHtml.add(name, QString::fromLatin1(type));
        return true;
    }
    const QByteArray charset = charsetOf(page.contentType);
    if (charset.isEmpty())
        found.noCharset.add(name);
    else if (!isShiftJisLabel(charset))
        found.wrongCharset.add(name, QString::fromLatin1(charset));
    return true;
}

SiteCheckReport report(const Findings& found)
{
    QStringList lines;
    if (found.unreachable.count > 0)
        lines << QString::fromUtf8(msg::kCheckUnreachable)
                     .arg(found.unreachable.first, found.unreachable.detail);
    if (found.differs.count > 0)
        lines << QString::fromUtf8(msg::kCheckDiffers)
                     .arg(found.differs.first)
                     .arg(found.differs.count);
    if (found.notHtml.count > 0)
        lines << QString::fromUtf8(msg::kCheckNotHtml)
                     .arg(found.notHtml.first, found.notHtml.detail)
                     .arg(found.notHtml.count);
    if (found.noCharset.count > 0)
        lines << QString::fromUtf8(msg::kCheckNoCharset)
                     .arg(found.noCharset.first)
                     .arg(found.noCharset.count);
    if (found.wrongCharset.count > 0)
        lines << QString::fromUtf8(msg::kCheckWrongCharset)
                     .arg(found.wrongCharset.first, found.wrongCharset.detail)
                     .arg(found.wrongCharset.count);
    SiteCheckReport done;
    done.allRight = lines.isEmpty() && found.checked > 0;
    if (found.noRobots.count > 0)
        lines << QString::fromUtf8(msg::kCheckNoRobots)
                     .arg(found.noRobots.first)
                     .arg(found.noRobots.count);
    else if (done.allRight)
        lines << QString::fromUtf8(msg::kCheckFine).arg(found.checked);
    if (found.pictureMissing.count > 0)
        lines << QString::fromUtf8(msg::kCheckPictureMissing)
                     .arg(found.pictureMissing.first, found.pictureMissing.detail)
                     .arg(found.pictureMissing.count);
    else if (found.picturesChecked > 0)
        lines << QString::fromUtf8(msg::kCheckPicturesFine).arg(found.picturesChecked);
    done.text = lines.join(u'\n');
    done.serverErrors = found.serverErrors;
    done.charsetFault = found.noCharset.count > 0 || found.wrongCharset.count > 0;
    done.noCharset = found.noCharset.count > 0;
    return done;
}

// The pictures a page shows from the site itself, as names within it.
void addPicturesOf(const QByteArray& page, QStringList& pictures)
{
    for (QString name : imageSources(page)) {
        name.truncate(name.indexOf(u'#') < 0 ? name.size() : name.indexOf(u'#'));
        name.truncate(name.indexOf(u'?') < 0 ? name.size() : name.indexOf(u'?'));
        name = QUrl::fromPercentEncoding(name.toUtf8());
        // Addresses of other hosts and places of this computer are the site check's to name.
        if (name.isEmpty() || name.contains(u':') || name.startsWith(u'/') ||
            name.startsWith(u'~') || name.contains(u'\\') || name.startsWith(QLatin1String("../")))
            continue;
        if (!pictures.contains(name))
            pictures << name;
    }
}

} // namespace

SiteCheckReport checkPublishedSite(const SiteCheck& check, TransferObserver& observer)
{
    PageFetcher fetcher([&observer] { return observer.cancelled(); });
    Findings found;
    QStringList pictures;
    for (const QString& name : check.names) {
        if (observer.cancelled())
            return {};
        QFile local(check.localFolder + name);
        if (!local.open(QIODevice::ReadOnly))
            continue;
        observer.checking(name);
        const QByteArray sent = local.readAll();
        const FetchedPage page = fetcher.fetch(addressOf(check.publicUrl, name), sent.size() + 1);
        if (observer.cancelled())
            return {};
        if (!judge(name, page, sent, check.keepOutRobots, found))
            return report(found);
        addPicturesOf(sent, pictures);
    }
    for (const QString& name : pictures) {
        if (observer.cancelled())
            return {};
        observer.checking(name);
        // One byte tells that the host serves it.
        const FetchedPage picture = fetcher.fetch(addressOf(check.publicUrl, name), 1);
        if (!picture.failure.isEmpty()) {
            found.pictureMissing.add(name, picture.failure);
            if (picture.connectionFailed)
                break;
        }
        ++found.picturesChecked;
    }
    return report(found);
}

} // namespace pkp
