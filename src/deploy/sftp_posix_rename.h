// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

struct sftp_session_struct;

namespace pkp {

// Renames over an existing file in one step with OpenSSH's posix-rename@openssh.com, which
// libssh's client does not send itself. Returns the server's SSH_FX status, or -1 when the
// session failed. Only with no other request outstanding on the session.
int posixRename(sftp_session_struct* sftp, const QByteArray& from, const QByteArray& to,
                int timeoutMs);

} // namespace pkp
