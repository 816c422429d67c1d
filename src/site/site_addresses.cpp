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

SiteFiles::SiteFiles(const QString& folder)
{
    list(QFile::encodeName(folder), QString());
}

QString SiteFiles::otherCase(const QString& name) const
{
    if (byLowerName_.isEmpty()) {
        for (const QString& known : names_)
            byLowerName_.insert(known.toLower(), known);
    }
    return byLowerName_.value(name.toLower());
}

// readdir tells files from folders without a look at each file.
void SiteFiles::list(const QByteArray& path, const QString& prefix)
{
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
            continue;
        const QString name = prefix + QFile::decodeName(raw);
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info {};
            const QByteArray full = path + '/' + raw;
            folder = ::stat(full.constData(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        if (folder && entry->d_type != DT_LNK) {
            names_.insert(name + u'/');
            list(path + '/' + raw, name + u'/');
        } else {
            names_.insert(folder ? name + u'/' : name);
        }
    }
    ::closedir(dir);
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
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && uchar(c) < 0x80;
    const QString value = ascii ? QString::fromLatin1(bytes) : decodeCp932(bytes);
    return (bytes.contains('&') ? withReferencesRead(value) : value).trimmed();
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
    if (path.isEmpty() || files.contains(path)) {
        target.where = Target::Present;
        return target;
    }
    if (!folder && files.contains(path + u'/')) {
        target.where = Target::Present;
        target.path += u'/';
        return target;
    }
    if (QString actual = files.otherCase(path); !actual.isEmpty()) {
        target.where = Target::CaseDiffers;
        target.actual = std::move(actual);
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

bool definesAnchor(const std::vector<QByteArray>& anchors, const QString& name)
{
    // Most names are plain ASCII on both sides: compared as written, without decoding.
    const QByteArray plain = name.toLatin1();
    const bool nameIsPlain = QString::fromLatin1(plain) == name && plainName(plain);
    return std::any_of(anchors.begin(), anchors.end(), [&](const QByteArray& raw) {
        if (nameIsPlain && plainName(raw))
            return raw.trimmed() == plain;
        return decodeValue(raw) == name;
    });
}

} // namespace pkp::address
