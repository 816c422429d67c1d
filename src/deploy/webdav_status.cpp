// SPDX-License-Identifier: GPL-3.0-or-later
#include "webdav_status.h"

#include "deploy_messages.h"
#include "webdav_messages.h"

namespace pkp {

namespace {

bool writes(DavStep step)
{
    return step == DavStep::Put || step == DavStep::Move || step == DavStep::MakeFolder;
}

const char* messageOf(DavStep step, long status)
{
    switch (status) {
    case 401:
        return msg::kLoginRefused;
    case 403:
        return msg::kPermissionDenied;
    case 405:
    case 501:
        return msg::kNotWebDavServer;
    case 423:
        return msg::kDavLocked;
    case 507:
        return msg::kNoSpace;
    case 404:
    case 409:
        // The folder the file goes to is not there and could not be made.
        return writes(step) ? msg::kCannotMakeFolder : nullptr;
    case 500:
        return writes(step) ? msg::kServerCannotWrite : nullptr;
    default:
        return nullptr;
    }
}

} // namespace

bool davStepDone(DavStep step, long status)
{
    switch (step) {
    case DavStep::List:
        return status == 207;
    case DavStep::MakeFolder:
        return status == 201;
    case DavStep::Get:
        return status == 200;
    case DavStep::Delete:
        // Already gone is what was wanted: a step repeated after a drop finds it so.
        return status == 200 || status == 204 || status == 404;
    default:
        return status == 200 || status == 201 || status == 204;
    }
}

QString davStatusMessage(DavStep step, long status, const QString& name, const QByteArray& location)
{
    QString text;
    if (status >= 300 && status < 400 && !location.isEmpty())
        text = QString::fromUtf8(msg::kDavRedirected).arg(QString::fromUtf8(location));
    else if (step == DavStep::List && status >= 200 && status < 300)
        text = QString::fromUtf8(msg::kNotWebDavServer); // a plain web page, not a listing
    else if (const char* known = messageOf(step, status))
        text = QString::fromUtf8(known);
    if (!name.isEmpty() && !text.isEmpty())
        return text + QStringLiteral(" (") + name + u')';
    if (!text.isEmpty())
        return text;
    text = QString::fromUtf8(msg::kTransferFailed);
    if (!name.isEmpty())
        text += QStringLiteral(" (") + name + u')';
    return text + QStringLiteral("\nHTTP ") + QString::number(status);
}

} // namespace pkp
