// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "deploy_types.h"

#include <QString>

namespace pkp {

// How one libcurl request ended, with what the session knew around it.
struct CurlFailure {
    int code = 0;      // CURLcode
    long response = 0; // the server's last reply code (FTP), 0 when none
    QString detail;    // libcurl's error text
    bool wasConnected = false;
    bool cancelled = false;
};

// The user's message for a failed request; `name` is the file it concerned, if any.
QString curlMessage(const CurlFailure& failure, const QString& name);

// A reply by which the server refused a command or a file (no room, no right).
bool isRefusalReply(long response);

// A request that failed because the connection dropped or could not be made again.
bool isConnectionFailure(int code);

// A listing that failed because the folder is not on the server yet.
bool isMissingFolder(int code, long response);

} // namespace pkp
