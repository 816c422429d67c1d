// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyring_session.h"

#include <QDir>
#include <QThread>

#include <cstdlib>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace pkp::test {

KeyringSession* KeyringSession::shared()
{
    static KeyringSession* session = [] {
        auto* started = new KeyringSession;
        if (!started->start()) {
            delete started;
            return static_cast<KeyringSession*>(nullptr);
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", started->address());
        // The daemons end with the process; their folder goes with it.
        std::atexit([] { QDir(session->home_.path()).removeRecursively(); });
        return started;
    }();
    return session;
}

bool KeyringSession::start()
{
    if (!home_.isValid())
        return false;
    // Sessions of their own: whatever they signal on the way out never reaches the tests.
    for (QProcess* process : {&bus_, &keyring_})
        process->setChildProcessModifier([] {
            ::setsid();
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        });
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1")});
    if (!bus_.waitForStarted() || !bus_.waitForReadyRead(10000))
        return false;
    address_ = bus_.readLine().trimmed();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(address_));
    // The daemon keeps its keyring file in the session's own folder, never the user's.
    env.insert(QStringLiteral("HOME"), home_.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
    keyring_.setProcessEnvironment(env);
    keyring_.start(QStringLiteral("gnome-keyring-daemon"),
                   {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                    QStringLiteral("--components=secrets")});
    if (!keyring_.waitForStarted())
        return false;
    // An empty password on standard input creates and unlocks the login keyring.
    keyring_.write("\n");
    keyring_.waitForBytesWritten(5000);
    keyring_.closeWriteChannel();
    return waitForSecretService();
}

bool KeyringSession::serviceOnBus()
{
    QProcess ask;
    ask.start(QStringLiteral("dbus-send"),
              {QStringLiteral("--bus=") + QString::fromLatin1(address_),
               QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
               QStringLiteral("/org/freedesktop/DBus"),
               QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
               QStringLiteral("string:org.freedesktop.secrets")});
    return ask.waitForFinished(10000) && ask.readAllStandardOutput().contains("true");
}

bool KeyringSession::waitForSecretService()
{
    for (int poll = 0; poll < 200 && keyring_.state() == QProcess::Running; ++poll) {
        if (serviceOnBus())
            return true;
        QThread::msleep(25);
    }
    return false;
}

} // namespace pkp::test
