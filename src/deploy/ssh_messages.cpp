// SPDX-License-Identifier: GPL-3.0-or-later
#include "ssh_messages.h"

#include "deploy_messages.h"

#include <libssh/sftp.h>

namespace pkp {

namespace {

// Picks the one message that best explains a failed SSH or SFTP request. The stage decides alone
// for connecting and logging in; after that a full disk, the server's status and a lost connection
// are tried in this order. A null result at any step means that nothing certain is known there,
// and sshMessage then falls back on a general text.
bool mentions(const QString& detail, const char* word)
{
    return detail.contains(QLatin1String(word), Qt::CaseInsensitive);
}

const char* connectMessage(const SshFailure& f)
{
    if (mentions(f.detail, "kex") || mentions(f.detail, "no match for method") ||
        mentions(f.detail, "key exchange"))
        return msg::kNoCommonCipher;
    if (mentions(f.detail, "banner") || mentions(f.detail, "protocol mismatch"))
        return msg::kNotSshServer;
    return msg::kCannotReachHost;
}

const char* statusMessage(const SshFailure& f)
{
    switch (f.sftpStatus) {
    case SSH_FX_PERMISSION_DENIED:
    case SSH_FX_WRITE_PROTECT:
        // The same refusal is worded by what was being done: making a folder, or anything else.
        return f.stage == SshStage::MakeFolder ? msg::kCannotMakeFolder : msg::kPermissionDenied;
    case SSH_FX_NO_SUCH_FILE:
    case SSH_FX_NO_SUCH_PATH:
        // A write creates its file, so a missing path there points to the folder above it. In
        // other stages the status explains nothing by itself.
        return f.stage == SshStage::Write || f.stage == SshStage::MakeFolder
                   ? msg::kCannotMakeFolder
                   : nullptr;
    case SSH_FX_FAILURE:
        if (f.diskFull)
            return msg::kNoSpace;
        // SSH_FX_FAILURE is the protocol's catch-all, so it gets a message only where the stage
        // narrows it down.
        return f.stage == SshStage::MakeFolder ? msg::kCannotMakeFolder : nullptr;
    default:
        return nullptr;
    }
}

const char* messageOf(const SshFailure& f)
{
    if (f.stage == SshStage::Connect)
        return connectMessage(f);
    if (f.stage == SshStage::Login)
        return msg::kLoginRefused;
    if (f.diskFull)
        return msg::kNoSpace;
    if (const char* status = statusMessage(f))
        return status;
    // Reached only when the status gave no message of its own.
    if (f.lost || f.sftpStatus == SSH_FX_CONNECTION_LOST || f.sftpStatus == SSH_FX_NO_CONNECTION)
        return f.connected ? msg::kConnectionLost : msg::kCannotReachHost;
    return nullptr;
}

} // namespace

QString sshMessage(const SshFailure& f, const QString& name)
{
    const char* known = messageOf(f);
    QString text = QString::fromUtf8(known ? known : msg::kTransferFailed);
    if (!name.isEmpty())
        text += QStringLiteral(" (") + name + u')';
    // libssh's words are English: kept only in parentheses, where ours say too little.
    if (!known && !f.detail.isEmpty())
        text += QStringLiteral(" (") + f.detail + u')';
    return text;
}

} // namespace pkp
