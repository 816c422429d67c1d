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
        if (count++ == 0) {
            first = name;
            detail = what;
        }
    }
};

struct Findings {
    Finding unreachable, differs, noCharset, wrongCharset, pictureMissing;
    int checked = 0;
    int picturesChecked = 0;
};

QByteArray addressOf(const QString& publicUrl, const QString& name)
{
    QUrl base(publicUrl.trimmed());
    base.setQuery(QString());
    base.setFragment(QString());
    if (!base.path().endsWith(u'/'))
        base.setPath(base.path() + u'/');
    return base.resolved(QUrl(QString::fromLatin1(QUrl::toPercentEncoding(name, "/")))).toEncoded();
}

// Whether the check can go on after this page.
bool judge(const QString& name, const FetchedPage& page, const QByteArray& sent, Findings& found)
{
    if (!page.failure.isEmpty()) {
        found.unreachable.add(name, page.failure);
        return !page.connectionFailed;
    }
    ++found.checked;
    if (page.longer || page.body != sent) {
        found.differs.add(name);
        return true;
    }
    const QByteArray charset = charsetOf(page.contentType);
    if (charset.isEmpty())
        found.noCharset.add(name);
    else if (!isShiftJisLabel(charset))
        found.wrongCharset.add(name, QString::fromLatin1(charset));
    return true;
}

QString report(const Findings& found)
{
    QStringList lines;
    if (found.unreachable.count > 0)
        lines << QString::fromUtf8(msg::kCheckUnreachable)
                     .arg(found.unreachable.first, found.unreachable.detail);
    if (found.differs.count > 0)
        lines << QString::fromUtf8(msg::kCheckDiffers)
                     .arg(found.differs.first)
                     .arg(found.differs.count);
    if (found.noCharset.count > 0)
        lines << QString::fromUtf8(msg::kCheckNoCharset)
                     .arg(found.noCharset.first)
                     .arg(found.noCharset.count);
    if (found.wrongCharset.count > 0)
        lines << QString::fromUtf8(msg::kCheckWrongCharset)
                     .arg(found.wrongCharset.first, found.wrongCharset.detail)
                     .arg(found.wrongCharset.count);
    if (found.noCharset.count > 0 || found.wrongCharset.count > 0)
        lines << QString::fromUtf8(msg::kCharsetAdvice);
    if (lines.isEmpty() && found.checked > 0)
        lines << QString::fromUtf8(msg::kCheckFine).arg(found.checked);
    if (found.pictureMissing.count > 0)
        lines << QString::fromUtf8(msg::kCheckPictureMissing)
                     .arg(found.pictureMissing.first, found.pictureMissing.detail)
                     .arg(found.pictureMissing.count);
    else if (found.picturesChecked > 0)
        lines << QString::fromUtf8(msg::kCheckPicturesFine).arg(found.picturesChecked);
    return lines.join(u'\n');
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

QString checkPublishedSite(const SiteCheck& check, TransferObserver& observer)
{
    PageFetcher fetcher;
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
        if (!judge(name, page, sent, found))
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
