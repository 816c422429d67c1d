// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace pkp {

// The WebDAV requests the transfer makes.
enum class DavStep { List, MakeFolder, Put, Move, Delete, Get };

// Whether the server's HTTP status says the step was done.
bool davStepDone(DavStep step, long status);

// The user's message for a step the server answered with an HTTP status other than done;
// `name` is the file it concerned, `location` where a redirect pointed.
QString davStatusMessage(DavStep step, long status, const QString& name,
                         const QByteArray& location = {});

} // namespace pkp
