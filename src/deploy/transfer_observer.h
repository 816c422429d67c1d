// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

namespace pkp {

// What a transfer tells while it runs and asks of the user. Called on the transfer's thread.
class TransferObserver {
public:
    virtual ~TransferObserver() = default;
    virtual void started(int files, qint64 bytes)
    {
        Q_UNUSED(files)
        Q_UNUSED(bytes)
    }
    virtual void sending(const QString& name) { Q_UNUSED(name) }
    virtual void progressed(int filesDone, qint64 bytesDone)
    {
        Q_UNUSED(filesDone)
        Q_UNUSED(bytesDone)
    }
    // The site is fetched back from its public address, this page now.
    virtual void checking(const QString& name) { Q_UNUSED(name) }
    virtual bool cancelled() const { return false; }
    // A server met for the first time: true when the user trusts this key.
    virtual bool trustNewHostKey(const QString& host, const QString& fingerprint)
    {
        Q_UNUSED(host)
        Q_UNUSED(fingerprint)
        return false;
    }
};

} // namespace pkp
