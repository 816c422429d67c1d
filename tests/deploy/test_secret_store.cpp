// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyring_session.h"
#include "platform_messages.h"
#include "secret_store.h"

#include <QTemporaryDir>
#include <QTest>

using namespace pkp;
using pkp::test::KeyringSession;

// Checks KeychainSecretStore first with no session bus to reach and then with a keyring from
// KeyringSession. Qt Test runs the slots in the order they are declared, and the first one relies
// on that, since it points the whole process at a socket that does not exist.
class TestSecretStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs first, before this process has ever reached a session bus.
    void withoutAKeyringNothingIsKeptAnywhere()
    {
        QTemporaryDir nowhere;
        qputenv("DBUS_SESSION_BUS_ADDRESS",
                "unix:path=" + nowhere.filePath(QStringLiteral("no-bus")).toUtf8());
        KeychainSecretStore store;
        const QString unavailable = QString::fromUtf8(msg::kKeyringUnavailable);
        // Only the start of the error is compared, so details may follow it.
        QVERIFY(store.write(QStringLiteral("sftp://me@example.com:22"), QStringLiteral("pw"))
                    .error()
                    .startsWith(unavailable));
        QVERIFY(
            store.read(QStringLiteral("sftp://me@example.com:22")).error().startsWith(unavailable));
    }

    void savedPasswordComesBackAndCanBeRemoved()
    {
        QVERIFY(KeyringSession::shared());
        KeychainSecretStore store;
        const QString key = QStringLiteral("ftps://me@example.com:21");
        // A key with nothing stored reads as an empty string and not as an error.
        QCOMPARE(store.read(key).value(), QString());
        // Non-Latin letters, a space and a quote show up any loss in encoding or quoting.
        QVERIFY(store.write(key, QStringLiteral("秘密 pass\"word")).ok());
        QCOMPARE(store.read(key).value(), QStringLiteral("秘密 pass\"word"));
        // The same host and port with another user must stay a separate entry.
        QCOMPARE(store.read(QStringLiteral("ftps://other@example.com:21")).value(), QString());
        QVERIFY(store.remove(key).ok());
        QCOMPARE(store.read(key).value(), QString());
    }
};

QTEST_MAIN(TestSecretStore)
#include "test_secret_store.moc"
