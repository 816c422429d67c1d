// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace pkp {

// What was under way when an SFTP request failed, for the message the user sees.
enum class SshStage { Connect, Login, List, MakeFolder, Write, Rename, Remove };

struct SshFailure {
    SshStage stage = SshStage::Connect;
    int sftpStatus = 0;     // SSH_FX_*, 0 when the server sent none
    bool connected = false; // the session was up before this request
    bool lost = false;      // the session is down now
    bool diskFull = false;  // the server reports its disk (nearly) full
    QString detail;         // libssh's text, English
};

// The user's message, in Japanese; libssh's text follows in parentheses only where no
// message of ours says what happened. `name` is the file or folder concerned, if any.
QString sshMessage(const SshFailure& failure, const QString& name);

} // namespace pkp
