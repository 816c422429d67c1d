// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QTemporaryDir>

namespace pkp::test {

// A private session bus with gnome-keyring's Secret Service on it, as a desktop has.
// The bus must outlive every connection to it: the GLib D-Bus client that the keyring library
// uses ends its process when its session bus goes away. So the one session of a test process
// runs until that process ends, and its daemons die with it.
class KeyringSession {
public:
    // Started on first use, with DBUS_SESSION_BUS_ADDRESS pointing at it; null on failure.
    static KeyringSession* shared();
    QByteArray address() const { return address_; }

private:
    KeyringSession() = default;
    bool start();
    bool serviceOnBus();
    bool waitForSecretService();

    QTemporaryDir home_;
    QProcess bus_;
    QProcess keyring_;
    QByteArray address_;
};

} // namespace pkp::test
