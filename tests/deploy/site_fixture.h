// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "publisher.h"
#include "transfer_observer.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <functional>

namespace pkp::test {

// A project folder with index.htm, numbered page files and whatever else a test writes,
// and an empty folder that stands for the server's disk.
class SiteFixture {
public:
    SiteFixture();
    bool isValid() const { return dir_.isValid(); }
    QString folder() const { return dir_.path() + QStringLiteral("/project/"); }
    QString serverRoot() const { return dir_.path() + QStringLiteral("/server"); }
    QString recordPath() const { return folder() + QStringLiteral("site.qpt"); }

    void write(const QString& name, const QByteArray& bytes);
    // Pages qph00000.htm … and an index.htm that links to each; returns their names.
    QStringList writePages(int count, const QByteArray& extra = {});
    void writeIndex(const QStringList& pages);
    QByteArray read(const QString& name) const;
    // A file beside the project folder, as the user's own files elsewhere on the disk are.
    QString outside(const QString& name) const
    {
        return dir_.path() + QStringLiteral("/outside/") + name;
    }
    // A folder prepared by someone else: qph00000.htm shows key.gif; the page qph00001.htm,
    // key.gif, index.htm and the recovery files are links to `target`. Returns the two pages.
    QStringList writeLinksTo(const QString& target);

    PublishRequest request(const TransferTarget& target, const QStringList& pages,
                           const QString& password = {}) const;

private:
    QTemporaryDir dir_;
};

// Every file below a folder, relative names with "/", sorted.
QStringList filesBelow(const QString& folder);
QByteArray fileBytes(const QString& path);
// The files below `folder` (relative names) whose bytes hold `bytes` anywhere.
QStringList filesHolding(const QString& folder, const QByteArray& bytes);

// Records what a transfer reported, and answers what it asks.
class RecordingObserver : public TransferObserver {
public:
    void started(int files, qint64 bytes) override;
    void sending(const QString& name) override { sent.append(name); }
    void progressed(int filesDone, qint64 bytesDone) override;
    bool cancelled() const override { return cancel.load(); }
    bool trustNewHostKey(const QString& host, const QString& fingerprint) override;

    QStringList sent;
    QStringList askedFingerprints;
    bool trustAnswer = false;
    int plannedFiles = -1;
    qint64 plannedBytes = -1;
    int filesDone = 0;
    qint64 bytesDone = 0;
    QList<qint64> byteSteps; // every bytesDone reported, in order
    std::atomic<bool> cancel{false};
    std::function<void(int)> afterFile; // called with the number of files done
};

// Someone else writes a file on the server: other bytes, the same size, a time a day earlier.
inline bool overwriteSameSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    bytes[bytes.size() - 3] = 'X';
    file.seek(0);
    file.write(bytes);
    file.flush();
    return file.setFileTime(QDateTime::currentDateTime().addDays(-1),
                            QFileDevice::FileModificationTime);
}

} // namespace pkp::test
