// SPDX-License-Identifier: GPL-3.0-or-later
#include "site_fixture.h"

#include "page_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace pkp::test {

// Builds the disk side of the transfer tests: a project folder, a server folder and an outside
// folder, side by side in one temporary folder. Tests fill the project with pages and an index,
// turn it into a publish request, and afterwards compare the files below a folder by name or by
// content. The observer at the end keeps what a transfer reports and gives the answers set
// beforehand.
SiteFixture::SiteFixture()
{
    QDir().mkpath(folder());
    QDir().mkpath(serverRoot());
    QDir().mkpath(outside(QString()));
}

void SiteFixture::write(const QString& name, const QByteArray& bytes)
{
    const QString path = folder() + name;
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QStringList SiteFixture::writePages(int count, const QByteArray& extra)
{
    QStringList pages;
    for (int i = 0; i < count; ++i) {
        const QString name = pageFileName(i);
        // The number in the title makes the bytes of each page differ from those of the others.
        write(name, "<html>\r\n<title>\x83\x79\x81\x5b\x83\x57 " + QByteArray::number(i) +
                        "</title>\r\n" + extra + "</html>\r\n");
        pages.append(name);
    }
    writeIndex(pages);
    return pages;
}

void SiteFixture::writeIndex(const QStringList& pages)
{
    QByteArray index = "<html>\r\n";
    for (const QString& page : pages)
        index += "<a href=\"" + page.toLatin1() + "\">" + page.toLatin1() + "</a><br>\r\n";
    write(QStringLiteral("index.htm"), index + "</html>\r\n");
}

QStringList SiteFixture::writeLinksTo(const QString& target)
{
    QStringList pages = writePages(2, "<img src=\"key.gif\">");
    for (const char* name :
         {"qph00001.htm", "key.gif", "index.htm", "site.qph.recovery", "site.qph.main.recovery"}) {
        // QFile::link does not replace an existing file, so the page and index just written have
        // to go first. Where there is nothing to remove, the call merely returns false.
        QFile::remove(folder() + QLatin1String(name));
        QFile::link(target, folder() + QLatin1String(name));
    }
    return pages;
}

QByteArray SiteFixture::read(const QString& name) const
{
    return fileBytes(folder() + name);
}

PublishRequest SiteFixture::request(const TransferTarget& target, const QStringList& pages,
                                    const QString& password) const
{
    PublishRequest request;
    request.folder = folder();
    request.pages = pages;
    request.target = target;
    request.password = password;
    request.recordPath = recordPath();
    return request;
}

QStringList filesBelow(const QString& folder)
{
    QStringList names;
    // Hidden is needed for names with a leading dot, such as .htaccess. Linked folders are not
    // entered.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, so sorting lets tests compare whole lists.
    names.sort();
    return names;
}

QStringList filesHolding(const QString& folder, const QByteArray& bytes)
{
    QStringList holding;
    for (const QString& name : filesBelow(folder)) {
        if (fileBytes(folder + u'/' + name).contains(bytes))
            holding.append(name);
    }
    return holding;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a null array, which compares equal to the content of an
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void RecordingObserver::started(int files, qint64 bytes)
{
    plannedFiles = files;
    plannedBytes = bytes;
}

void RecordingObserver::progressed(int done, qint64 bytes)
{
    // Compared before filesDone is overwritten. Reports of (0, 100), (0, 200) and (1, 200) call
    // afterFile once, with 1, and by then the fields already hold the new values.
    const bool fileFinished = done != filesDone;
    filesDone = done;
    bytesDone = bytes;
    byteSteps.append(bytes);
    if (fileFinished && afterFile)
        afterFile(done);
}

bool RecordingObserver::trustNewHostKey(const QString&, const QString& fingerprint)
{
    askedFingerprints.append(fingerprint);
    return trustAnswer;
}

} // namespace pkp::test
