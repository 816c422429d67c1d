// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "remote_folder.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>

namespace pkp::test {

// A server's folder held in memory, to drive the transfer through every order of events and
// inject a failure at any step. It refuses what a real server refuses: a file in a folder not
// made yet, and (unless `replaces`) a rename onto a file that is there.
class MemoryFolder : public RemoteFolder {
public:
    // Someone else writes a file on the server: it gets a time of its own.
    void overwrite(const QString& name, const QByteArray& bytes);
    Result<RemoteListing> list(const QString& folder) override;
    Result<void> makeFolder(const QString& folder) override;
    Result<void> send(const QString& localPath, const QString& name, Progress sentSoFar) override;
    Result<void> remove(const QString& name) override;
    Result<void> rename(const QString& from, const QString& to) override;
    Result<std::optional<QByteArray>> fetch(const QString& name, qint64 limit) override;
    bool renameReplaces() const override { return replaces; }
    bool connectionLost() const override { return lost_; }
    bool takesUtf8Names() const override { return utf8Names; }
    void dropConnection() override;

    QMap<QString, QByteArray> files; // by name below the folder
    QMap<QString, int> written;      // when each file was written, in steps of a clock
    QSet<QString> folders;           // below the site's folder, which is always there
    QStringList steps;               // every call, as "verb name", in order
    bool replaces = false;
    bool utf8Names = true;
    int failAt = -1; // the index in `steps` of the call that fails, doing only half its work
    QString failureText = QStringLiteral("サーバーとの接続が切れました");
    bool drops = false; // the failure at `failAt` is a dropped connection, not a refusal
    int reconnects = 0;
    std::function<void(const QString& step)> beforeStep;

private:
    bool lost_ = false;
    int clock_ = 0;
    bool fails(const QString& step);
};

} // namespace pkp::test
