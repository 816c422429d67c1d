// SPDX-License-Identifier: GPL-3.0-or-later
#include "site_inspection.h"

#include "html_attributes.h"
#include "inspection_messages.h"
#include "markup_scan.h"
#include "picture_import.h"
#include "system_errors.h"
#include "text.h"
#include "text_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pkp {

namespace {

const QByteArray kTextStart("<!q_pkphtm s>");

// The files and folders of the site, by their names relative to it ("img/a.gif", "img/").
struct SiteFiles {
    QSet<QString> names;
    QHash<QString, QString> byLowerName;

    explicit SiteFiles(const QString& folder)
    {
        const QDir root(folder);
        QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            QString name = root.relativeFilePath(it.filePath());
            if (it.fileInfo().isDir())
                name += u'/';
            byLowerName.insert(name.toLower(), name);
            names.insert(std::move(name));
        }
    }
};

// Where a written address leads, worked out once for each spelling.
struct Target {
    enum Where : std::uint8_t {
        Skip,
        External,
        ComputerPath,
        Outside,
        Present,
        CaseDiffers,
        Absent
    };
    Where where = Skip;
    QString path;     // in the site: the name as looked for; External: the address
    QString actual;   // CaseDiffers: the name on disk
    QString fragment; // after "#", decoded
    bool samePage = false;
};

// Character references in a value, as a browser reads them.
QString withReferencesRead(const QString& value)
{
    static const QHash<QString, QChar> kNamed = {
        {QStringLiteral("amp"), u'&'},   {QStringLiteral("quot"), u'"'},
        {QStringLiteral("apos"), u'\''}, {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},    {QStringLiteral("nbsp"), QChar(0xA0)}};
    QString read;
    qsizetype from = 0;
    for (qsizetype amp = value.indexOf(u'&'); amp >= 0; amp = value.indexOf(u'&', from)) {
        const qsizetype semi = value.indexOf(u';', amp);
        if (semi < 0)
            break;
        const QString name = value.mid(amp + 1, semi - amp - 1);
        char32_t code = 0;
        bool ok = false;
        if (name.startsWith(u'#')) {
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            ok = ok && code > 0 && code <= 0x10FFFF;
        } else if (const auto named = kNamed.constFind(name); named != kNamed.constEnd()) {
            code = named->unicode();
            ok = true;
        }
        read += value.mid(from, amp - from);
        read += ok ? QString::fromUcs4(&code, 1) : value.mid(amp, semi - amp + 1);
        from = semi + 1;
    }
    return read + value.mid(from);
}

QString decodeValue(const QByteArray& bytes)
{
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && uchar(c) < 0x80;
    const QString value = ascii ? QString::fromLatin1(bytes) : decodeCp932(bytes);
    return (bytes.contains('&') ? withReferencesRead(value) : value).trimmed();
}

bool hasScheme(const QString& value)
{
    const qsizetype colon = value.indexOf(u':');
    if (colon < 2) // "C:\…" is a drive, not a scheme
        return false;
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = value[i];
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return value[0].isLetter();
}

bool isThisComputers(const QString& value)
{
    if (!isComputerPath(value))
        return false;
    // A name from the host's root ("/pages/a.htm") is the host's own; one of this machine's
    // homes, or one that is a file here, is this computer's.
    if (value.startsWith(u'/') && !value.startsWith(QLatin1String("//")))
        return value.startsWith(QLatin1String("/home/")) ||
               value.startsWith(QLatin1String("/Users/")) || QFileInfo::exists(value);
    return true;
}

Target resolve(const QString& value, const SiteFiles& files)
{
    Target target;
    if (value.isEmpty())
        return target;
    if (isThisComputers(value)) {
        target.where = Target::ComputerPath;
        return target;
    }
    if (value.startsWith(QLatin1String("//"))) {
        target.where = Target::External;
        target.path = QStringLiteral("http:") + value;
        return target;
    }
    if (value.startsWith(u'/'))
        return target; // from the host's root, which only the host knows
    if (hasScheme(value)) {
        const QString scheme = value.left(value.indexOf(u':')).toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
            target.where = Target::External;
            target.path = value;
        }
        return target; // mailto:, tel:, javascript: and the like lead to no file
    }
    QString path = value;
    const qsizetype hash = path.indexOf(u'#');
    if (hash >= 0) {
        target.fragment = QUrl::fromPercentEncoding(path.mid(hash + 1).toUtf8());
        path.truncate(hash);
    }
    if (const qsizetype query = path.indexOf(u'?'); query >= 0)
        path.truncate(query);
    if (path.isEmpty()) {
        target.samePage = true;
        target.where = Target::Present;
        return target;
    }
    path.replace(u'\\', u'/'); // as browsers read it
    path = QUrl::fromPercentEncoding(path.toUtf8());
    const bool folder = path.endsWith(u'/');
    path = QDir::cleanPath(path);
    if (path == QLatin1String("..") || path.startsWith(QLatin1String("../"))) {
        target.where = Target::Outside;
        return target;
    }
    if (path == QLatin1String("."))
        path.clear();
    if (folder && !path.isEmpty())
        path += u'/';
    target.path = path;
    if (path.isEmpty() || files.names.contains(path) || files.names.contains(path + u'/')) {
        target.where = Target::Present;
        if (!path.isEmpty() && !path.endsWith(u'/') && !files.names.contains(path))
            target.path += u'/';
        return target;
    }
    const auto other = files.byLowerName.constFind(path.toLower());
    if (other != files.byLowerName.constEnd()) {
        target.where = Target::CaseDiffers;
        target.actual = *other;
        return target;
    }
    target.where = Target::Absent;
    return target;
}

// What browsers show in an <img>.
bool isBrowserPicture(const QString& name)
{
    static const QStringList kSuffixes = {QStringLiteral("png"),  QStringLiteral("jpg"),
                                          QStringLiteral("jpeg"), QStringLiteral("gif"),
                                          QStringLiteral("webp"), QStringLiteral("svg"),
                                          QStringLiteral("avif"), QStringLiteral("bmp"),
                                          QStringLiteral("ico"),  QStringLiteral("apng")};
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= slash || kSuffixes.contains(name.mid(dot + 1).toLower());
}

bool isPageName(const QString& name)
{
    return name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

struct PendingAnchor {
    SiteFinding place;
    QString page;
};

class Inspector {
public:
    Inspector(const QString& folder, const QStringList& pages)
        : folder_(folder), pages_(pages), files_(folder)
    {
    }

    SiteInspection run()
    {
        for (qsizetype i = 0; i < pages_.size(); ++i)
            inspectPage(int(i));
        checkAnchors();
        std::stable_sort(result_.findings.begin(), result_.findings.end(),
                         [this](const SiteFinding& a, const SiteFinding& b) {
                             const int pa = order_.value(a.file), pb = order_.value(b.file);
                             return pa != pb ? pa < pb : a.line < b.line;
                         });
        return std::move(result_);
    }

private:
    void inspectPage(int index)
    {
        const QString& name = pages_[index];
        order_.insert(name, index);
        const Result<QByteArray> bytes = readPageBytes(folder_ + name);
        if (!bytes) {
            add({name, 0, false, FindingKind::Unreadable, name, bytes.error()});
            return;
        }
        refs_.clear();
        scanMarkup(*bytes, refs_);
        // The page text starts on the line after its marker; index.htm has none.
        const qsizetype marker = bytes->indexOf(kTextStart);
        textStart_ =
            marker < 0 ? 0 : int(std::count(bytes->cbegin(), bytes->cbegin() + marker, '\n')) + 1;
        QSet<QString>& anchors = anchors_[name];
        for (const MarkupRef& ref : refs_) {
            if (ref.kind == MarkupRef::Anchor)
                anchors.insert(decodeValue(ref.value));
        }
        for (const MarkupRef& ref : refs_) {
            if (ref.kind != MarkupRef::Anchor)
                inspectRef(name, ref);
        }
    }

    SiteFinding place(const QString& page, const MarkupRef& ref) const
    {
        SiteFinding at;
        at.file = page;
        at.inText = textStart_ > 0 && ref.line > textStart_;
        at.line = at.inText ? ref.line - textStart_ : ref.line;
        return at;
    }

    void add(SiteFinding finding) { result_.findings.push_back(std::move(finding)); }

    void add(SiteFinding at, FindingKind kind, const QString& target, const QString& detail = {})
    {
        at.kind = kind;
        at.target = target;
        at.detail = detail;
        add(std::move(at));
    }

    const Target& resolved(const QByteArray& raw, const QString& value)
    {
        auto found = cache_.constFind(raw);
        if (found == cache_.constEnd())
            found = cache_.insert(raw, resolve(value, files_));
        return *found;
    }

    void inspectRef(const QString& page, const MarkupRef& ref)
    {
        const QString value = decodeValue(ref.value);
        const Target& target = resolved(ref.value, value);
        if (ref.kind == MarkupRef::Picture) {
            inspectPicture(page, ref, value, target);
            return;
        }
        switch (target.where) {
        case Target::Skip:
            return;
        case Target::External:
            external(page, ref, target.path);
            return;
        case Target::ComputerPath:
            add(place(page, ref), FindingKind::LinkComputerPath, value);
            return;
        case Target::Outside:
            add(place(page, ref), FindingKind::LinkOutside, value);
            return;
        case Target::CaseDiffers:
            add(place(page, ref), FindingKind::LinkCase, value, target.actual);
            return;
        case Target::Absent:
            add(place(page, ref), FindingKind::MissingLink, value);
            return;
        case Target::Present:
            break;
        }
        if (target.fragment.isEmpty())
            return;
        const QString in = target.samePage ? page : target.path;
        if (isPageName(in))
            pendingAnchors_.push_back({[&] {
                                           SiteFinding at = place(page, ref);
                                           at.target = value;
                                           at.detail = target.fragment;
                                           return at;
                                       }(),
                                       in});
    }

    void inspectPicture(const QString& page, const MarkupRef& ref, const QString& value,
                        const Target& target)
    {
        const SiteFinding at = place(page, ref);
        if (!ref.hasAlt)
            add(at, FindingKind::NoAlt, value);
        if (target.where == Target::ComputerPath) {
            add(at, FindingKind::PictureComputerPath, value);
            return;
        }
        if (target.where == Target::Outside) {
            add(at, FindingKind::PictureOutside, value);
            return;
        }
        if (target.where == Target::Skip || target.where == Target::External)
            return;
        if (!ref.quoted && cutAtBlank(ref, value)) {
            add(at, FindingKind::PictureUnquoted, value + u' ' + decodeValue(ref.cutOff), value);
            return;
        }
        if (!ref.quoted && needsAttributeQuotes(value)) {
            add(at, FindingKind::PictureUnquoted, value);
            return;
        }
        if (!isBrowserPicture(target.path)) {
            add(at, FindingKind::PictureType, value);
            return;
        }
        if (target.where == Target::CaseDiffers)
            add(at, FindingKind::PictureCase, value, target.actual);
        else if (target.where == Target::Absent)
            add(at, FindingKind::MissingPicture, value);
    }

    // Whether the bare words after an unquoted name are the rest of the name.
    bool cutAtBlank(const MarkupRef& ref, const QString& value)
    {
        if (ref.cutOff.isEmpty())
            return false;
        const QString whole = value + u' ' + decodeValue(ref.cutOff);
        const Target& joined = resolved(ref.value + ' ' + ref.cutOff, whole);
        if (joined.where == Target::Present || joined.where == Target::CaseDiffers)
            return true;
        return !isPictureFileName(value) && isPictureFileName(whole);
    }

    void external(const QString& page, const MarkupRef& ref, const QString& url)
    {
        auto slot = externalIndex_.constFind(url);
        if (slot == externalIndex_.constEnd()) {
            slot = externalIndex_.insert(url, int(result_.external.size()));
            result_.external.push_back({url, {}});
        }
        SiteFinding at = place(page, ref);
        at.target = url;
        result_.external[std::size_t(slot.value())].places.push_back(std::move(at));
    }

    void checkAnchors()
    {
        for (PendingAnchor& pending : pendingAnchors_) {
            const QSet<QString>* anchors = anchorsOf(pending.page);
            if (anchors && !anchors->contains(pending.place.detail)) {
                pending.place.kind = FindingKind::MissingAnchor;
                add(std::move(pending.place));
            }
        }
    }

    // The names a page defines; null when it cannot be read (its own finding says so).
    const QSet<QString>* anchorsOf(const QString& page)
    {
        auto found = anchors_.constFind(page);
        if (found != anchors_.constEnd())
            return &*found;
        const Result<QByteArray> bytes = readPageBytes(folder_ + page);
        if (!bytes)
            return nullptr;
        std::vector<MarkupRef> refs;
        scanMarkup(*bytes, refs);
        QSet<QString>& anchors = anchors_[page];
        for (const MarkupRef& ref : refs) {
            if (ref.kind == MarkupRef::Anchor)
                anchors.insert(decodeValue(ref.value));
        }
        return &anchors;
    }

    QString folder_;
    const QStringList& pages_;
    SiteFiles files_;
    SiteInspection result_;
    std::vector<MarkupRef> refs_;
    int textStart_ = 0;
    QHash<QByteArray, Target> cache_;
    QHash<QString, QSet<QString>> anchors_;
    QHash<QString, int> order_;
    QHash<QString, int> externalIndex_;
    std::vector<PendingAnchor> pendingAnchors_;
};

} // namespace

bool isAdvice(FindingKind kind)
{
    return kind == FindingKind::NoAlt;
}

int SiteInspection::faultCount() const
{
    return int(std::count_if(findings.begin(), findings.end(),
                             [](const SiteFinding& f) { return !isAdvice(f.kind); }));
}

QString describeFinding(const SiteFinding& f)
{
    const auto say = [&f](const char* message) { return text(message).arg(f.target); };
    switch (f.kind) {
    case FindingKind::MissingLink:
        return say(msg::kFindMissingLink);
    case FindingKind::LinkCase:
        return say(msg::kFindLinkCase).arg(f.detail);
    case FindingKind::LinkOutside:
        return say(msg::kFindLinkOutside);
    case FindingKind::LinkComputerPath:
        return say(msg::kFindLinkComputerPath);
    case FindingKind::MissingPicture:
        return say(msg::kFindMissingPicture);
    case FindingKind::PictureCase:
        return say(msg::kFindPictureCase).arg(f.detail);
    case FindingKind::PictureOutside:
        return say(msg::kFindPictureOutside);
    case FindingKind::PictureComputerPath:
        return say(msg::kFindPictureComputerPath);
    case FindingKind::PictureUnquoted:
        return f.detail.isEmpty() ? say(msg::kFindPictureNeedsQuotes)
                                  : say(msg::kFindPictureUnquoted).arg(f.detail);
    case FindingKind::PictureType:
        return say(msg::kFindPictureType);
    case FindingKind::MissingAnchor:
        return say(msg::kFindMissingAnchor).arg(f.detail);
    case FindingKind::Unreadable:
        return say(msg::kFindUnreadable).arg(f.detail);
    case FindingKind::ExternalMissing:
        return say(msg::kFindExternalMissing).arg(f.detail);
    case FindingKind::ExternalUnverified:
        return say(msg::kFindExternalUnverified).arg(f.detail);
    case FindingKind::NoAlt:
        return say(msg::kFindNoAlt);
    }
    return f.target;
}

SiteInspection inspectSite(const QString& folder, const QStringList& pageFiles)
{
    QStringList pages{QStringLiteral("index.htm")};
    for (const QString& name : pageFiles) {
        if (name != pages.first())
            pages << name;
    }
    return Inspector(folder, pages).run();
}

Result<QByteArray> readPageBytes(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failure(systemErrorText(errno));
    struct stat info {};
    QByteArray bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        bytes.resize(qsizetype(info.st_size));
    qsizetype got = 0;
    while (true) {
        if (got == bytes.size())
            bytes.resize(got + 4096);
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return failure(systemErrorText(error));
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes.truncate(got);
    return bytes;
}

} // namespace pkp
