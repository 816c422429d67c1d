// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "remote_folder.h"
#include "result.h"
#include "transfer_record.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace pkp {

// The small files the program writes itself and keeps on the server (.htaccess, robots.txt).

// One of them, with what the final message says when it cannot be kept as it should.
struct Notice {
    QString name;
    QByteArray content;
    const char* notSent;    // %1 the server's or the record's own text
    const char* notRemoved; // %1 likewise
    const char* theirs;     // %1 the line a user's own file of that name needs
    const char* line;
};

// What became of a notice in one transfer.
struct NoticeOutcome {
    bool sent = false;       // the program's file went up in this transfer
    bool firstTime = false;  // and none of the program's was there before
    bool oursThere = false;  // the program's file is on the server now
    bool theirsKept = false; // the user's own file was left, with the line it needs named
};

// Sends, replaces or removes the program's notice as `wanted` says and keeps the record in
// step. Only a file the program sent, still as it was sent (a file of the recorded size is
// read back and compared), is ever replaced or removed; a file of any other bytes is the
// user's and its line is named. Never stops the transfer: returns what the final message
// should say, empty when nothing.
QString updateNotice(RemoteFolder& remote, TransferRecord& record, int target, bool wanted,
                     const QHash<QString, SentFile>& sent, const Notice& notice,
                     NoticeOutcome* outcome = nullptr);

// Takes the program's notice off the server, and out of the record.
Result<void> removeNotice(RemoteFolder& remote, TransferRecord& record, int target,
                          const QString& name);

} // namespace pkp
