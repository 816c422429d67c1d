// SPDX-License-Identifier: GPL-3.0-or-later
#include "site_addresses.h"

#include "picture_import.h"
#include "text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace pkp::address {

// Turns the raw value of an attribute into a verdict on where it leads. decodeValue makes text of
// the bytes, resolve sorts the text into a Target::Where, and for names inside the site it asks
// SiteFiles::find, which walks folder by folder through listings read from disk on first need. The
// listings are shared: they are added under a lock and stay in place as long as the SiteFiles, so
// several threads can resolve at once. The folder given to SiteFiles is joined to relative names
// as it stands, so it must end with "/".
SiteFiles::SiteFiles(const QString& folder) : root_(QFile::encodeName(folder)) {}

// readdir tells files from folders without a look at each file.
const SiteFiles::Listing& SiteFiles::listing(const QString& folder) const
{
    {
        // A shared lock is enough for a folder already listed. The reference stays good after the
        // lock is gone, because the Listing lives on the heap behind a shared_ptr and no entry is
        // taken out or replaced.
        const std::shared_lock lock(mutex_);
        auto found = listings_.constFind(folder);
        if (found != listings_.constEnd())
            return **found;
    }
    const std::unique_lock lock(mutex_);
    // Another thread may have listed the folder between the two locks. Without this second look
    // the insert below would replace a Listing to which others still hold references.
    if (auto found = listings_.constFind(folder); found != listings_.constEnd())
        return **found;
    auto made = std::make_shared<Listing>();
    const QByteArray path = root_ + QFile::encodeName(folder);
    // A folder that cannot be opened gives an empty listing, which is kept as well, so names in it
    // come out Missing without another try.
    if (DIR* dir = ::opendir(path.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const char* raw = entry->d_name;
            // With "." and ".." left out, find cannot climb out of the folder through a ".." part.
            if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
                continue;
            bool isFolder = entry->d_type == DT_DIR;
            // Some file systems give no type, and a link does not say what it leads to, so stat,
            // which follows links, decides. If stat fails, as for a broken link, the entry counts
            // as a file.
            if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
                struct stat info {};
                const QByteArray full = path + '/' + raw;
                isFolder = ::stat(full.constData(), &info) == 0 && S_ISDIR(info.st_mode);
            }
            QString name = QFile::decodeName(raw);
            // When two names differ in case alone, the one read later holds the place in byLower.
            // Both stay in `entries`, where find looks first.
            made->byLower.insert(name.toLower(), name);
            made->entries.insert(std::move(name), isFolder);
        }
        ::closedir(dir);
    }
    listings_.insert(folder, made);
    return *made;
}

SiteFiles::Found SiteFiles::find(const QString& name, QString* actual, bool* isFolder) const
{
    if (!name.contains(u'/')) {
        // A name of the folder itself, as most are.
        const Listing& here = listing(QString());
        auto entry = here.entries.constFind(name);
        bool otherCase = false;
        // The exact spelling wins. Otherwise the lower-case form leads to the spelling on disk:
        // "Top.HTM" finds "top.htm" and gives OtherCase. An empty name ends as Missing.
        if (entry == here.entries.constEnd()) {
            const QString spelt = here.byLower.value(name.toLower());
            if (spelt.isEmpty())
                return Missing;
            entry = here.entries.constFind(spelt);
            otherCase = true;
        }
        if (actual)
            *actual = entry.key();
        if (isFolder)
            *isFolder = *entry;
        return otherCase ? OtherCase : Here;
    }
    // The split drops empty parts, so the wish for a folder in "img/" has to be noted first.
    const bool folderWanted = name.endsWith(u'/');
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    QString at; // the folder reached so far, as spelt on disk, ending with "/"
    bool otherCase = false;
    bool lastIsFolder = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Each part is looked up in the folder reached by the parts before it. For "IMG/a.gif"
        // with "img" on disk, the first round makes `at` "img/", the second ends with "img/a.gif",
        // and the result is OtherCase.
        const Listing& here = listing(at);
        QString part = parts[i];
        auto entry = here.entries.constFind(part);
        if (entry == here.entries.constEnd()) {
            const QString spelt = here.byLower.value(part.toLower());
            if (spelt.isEmpty())
                return Missing;
            otherCase = true;
            part = spelt;
            entry = here.entries.constFind(part);
        }
        lastIsFolder = *entry;
        if (i + 1 < parts.size() && !lastIsFolder)
            return Missing;
        // The spelling on disk is what the next listing must open, as the file system may tell
        // case apart.
        at += part;
        if (i + 1 < parts.size())
            at += u'/';
    }
    // "a.gif/" asks for a folder, so a file of that name does not answer it.
    if (folderWanted && !lastIsFolder)
        return Missing;
    if (actual)
        *actual = folderWanted && !at.isEmpty() ? at + u'/' : at;
    if (isFolder)
        *isFolder = lastIsFolder;
    return otherCase ? OtherCase : Here;
}

namespace {

// Character references in a value, as a browser reads them.
QString withReferencesRead(const QString& value)
{
    static const QHash<QString, QChar> kNamed = {
        {QStringLiteral("amp"), u'&'},   {QStringLiteral("quot"), u'"'},
        {QStringLiteral("apos"), u'\''}, {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},    {QStringLiteral("nbsp"), QChar(0xA0)}};
    QString read;
    qsizetype from = 0;
    // Each round copies the text before a reference, then its character, and goes on behind the
    // ";". What a reference yields is not read again: "&amp;lt;" gives "&lt;".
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
            // Zero, unreadable digits and numbers past the last Unicode code point leave the
            // reference as written. "&#x41;" and "&#65;" both give "A".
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

// ASCII letters, digits, "+", "-" and "." up to the first ":" make a scheme if a letter comes
// first. "img/a:b.gif" has none, since a "/" stands before the colon.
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

// Whether decodeValue would do no more to these bytes than trim them: no code page to decode and
// no reference to read.
bool plainName(const QByteArray& raw)
{
    for (char c : raw) {
        if (uchar(c) >= 0x80 || c == '&' || c == '%')
            return false;
    }
    return true;
}

} // namespace

QString decodeValue(const QByteArray& bytes)
{
    // In code page 932 a two-byte character starts with a byte of 0x80 or above, so bytes that are
    // all ASCII need no decoding.
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && uchar(c) < 0x80;
    const QString value = ascii ? QString::fromLatin1(bytes) : decodeCp932(bytes);
    // The second byte of a pair is 0x40 or higher, so a "&" (0x26) among the bytes is a real one.
    // Trimming comes last and also takes off white space that a reference stood for.
    return (bytes.contains('&') ? withReferencesRead(value) : value).trimmed();
}

namespace {

// A bare name of the folder itself ("qph00001.htm", "a-b_c.gif#top"): nothing to decode or clean.
bool isPlainName(const QString& value)
{
    // A leading "." may begin "./" or "../", and a leading "#" means the same page; both need the
    // longer way through resolve.
    if (value.isEmpty() || value[0] == u'.' || value[0] == u'#')
        return false;
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u'#')
            return true;
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
              u == u'.' || u == u'_' || u == u'-'))
            return false;
    }
    return true;
}

} // namespace

Target resolve(const QString& value, const SiteFiles& files)
{
    Target target;
    if (value.isEmpty())
        return target;
    // Nothing in such a name has a special meaning in a path, so it goes to find as it is.
    // "a.htm#top" gives the path "a.htm" and the fragment "top".
    if (isPlainName(value)) {
        const qsizetype hash = value.indexOf(u'#');
        target.path = hash < 0 ? value : value.left(hash);
        if (hash >= 0)
            target.fragment = QUrl::fromPercentEncoding(value.mid(hash + 1).toUtf8());
        QString actual;
        bool isFolder = false;
        switch (files.find(target.path, &actual, &isFolder)) {
        case SiteFiles::Here:
            target.where = Target::Present;
            if (isFolder)
                target.path += u'/';
            break;
        case SiteFiles::OtherCase:
            target.where = Target::CaseDiffers;
            target.actual = std::move(actual);
            break;
        case SiteFiles::Missing:
            target.where = Target::Absent;
            break;
        }
        return target;
    }
    // This comes before the test for a scheme, which turns drive letters down; a drive path would
    // otherwise be looked up as a name in the site.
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
            // The whole address is kept, its "#" part included, and `fragment` stays empty.
            target.path = value;
        }
        return target; // mailto:, tel:, javascript: and the like lead to no file
    }
    QString path = value;
    // The "#" part goes first, as a "?" behind it belongs to the fragment. Both are cut before
    // percent signs are decoded, so "a%23b.gif" stays one name, "a#b.gif".
    const qsizetype hash = path.indexOf(u'#');
    if (hash >= 0) {
        target.fragment = QUrl::fromPercentEncoding(path.mid(hash + 1).toUtf8());
        path.truncate(hash);
    }
    if (const qsizetype query = path.indexOf(u'?'); query >= 0)
        path.truncate(query);
    // A fragment or query alone, as in "#top", means the page that holds the link. That page is
    // not known here, so samePage tells the caller.
    if (path.isEmpty()) {
        target.samePage = true;
        target.where = Target::Present;
        return target;
    }
    path.replace(u'\\', u'/'); // as browsers read it
    path = QUrl::fromPercentEncoding(path.toUtf8());
    // cleanPath takes off a trailing slash, so it is remembered here and put back below.
    const bool folder = path.endsWith(u'/');
    path = QDir::cleanPath(path);
    // In a cleaned relative path ".." can stand at the front alone, so a look there is enough:
    // "img/../../a.gif" becomes "../a.gif".
    if (path == QLatin1String("..") || path.startsWith(QLatin1String("../"))) {
        target.where = Target::Outside;
        return target;
    }
    if (path == QLatin1String("."))
        path.clear();
    if (folder && !path.isEmpty())
        path += u'/';
    target.path = path;
    // The site folder itself, as in "./" or "img/..".
    if (path.isEmpty()) {
        target.where = Target::Present;
        return target;
    }
    QString actual;
    bool isFolder = false;
    switch (files.find(path, &actual, &isFolder)) {
    case SiteFiles::Here:
        target.where = Target::Present;
        // This way "img" and "img/" come to the same path.
        if (isFolder && !folder)
            target.path += u'/';
        return target;
    case SiteFiles::OtherCase:
        target.where = Target::CaseDiffers;
        target.actual = std::move(actual);
        return target;
    case SiteFiles::Missing:
        break;
    }
    target.where = Target::Absent;
    return target;
}

// What browsers show in an <img>.
bool isBrowserPicture(QStringView name)
{
    static constexpr QLatin1StringView kSuffixes[] = {
        QLatin1StringView("png"),  QLatin1StringView("jpg"),  QLatin1StringView("jpeg"),
        QLatin1StringView("gif"),  QLatin1StringView("webp"), QLatin1StringView("svg"),
        QLatin1StringView("avif"), QLatin1StringView("bmp"),  QLatin1StringView("ico"),
        QLatin1StringView("apng")};
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    // Without a suffix in its last part the name tells nothing, so it passes. If both signs are
    // absent both are -1; in "a.b/c" the dot at 1 lies before the slash at 3.
    if (dot <= slash)
        return true;
    const QStringView suffix = name.mid(dot + 1);
    return std::any_of(std::begin(kSuffixes), std::end(kSuffixes),
                       [suffix](QLatin1StringView known) {
                           return suffix.compare(known, Qt::CaseInsensitive) == 0;
                       });
}

bool isPageName(const QString& name)
{
    return name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

bool definesAnchor(const std::vector<QByteArray>& anchors, const QString& name)
{
    // Most names are plain ASCII on both sides: compared as written, without decoding.
    const QByteArray plain = name.toLatin1();
    // toLatin1 puts a substitute in place of characters it cannot hold, so the way back shows
    // whether the name came through whole.
    const bool nameIsPlain = QString::fromLatin1(plain) == name && plainName(plain);
    return std::any_of(anchors.begin(), anchors.end(), [&](const QByteArray& raw) {
        if (nameIsPlain && plainName(raw))
            return raw.trimmed() == plain;
        return decodeValue(raw) == name;
    });
}

} // namespace pkp::address
