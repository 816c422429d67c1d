#pragma once

#include <QProcess>
#include <QTemporaryDir>

namespace pkp::test {

// A private session bus with gnome-keyring's Secret Service on it, as a desktop has.
class KeyringSession {
public:
    ~KeyringSession();
    bool start();
    QByteArray address() const { return address_; }

private:
    bool serviceOnBus();
    bool waitForSecretService();

    QTemporaryDir home_;
    QProcess bus_;
    QProcess keyring_;
    QByteArray address_;
};

} // namespace pkp::test
