#include "platform_messages.h"
#include "secret_store.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

using namespace pkp;

// A private session bus with gnome-keyring's Secret Service on it, as a desktop has.
class KeyringSession {
public:
    bool start()
    {
        if (!home_.isValid())
            return false;
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
        if (!bus_.waitForStarted() || !bus_.waitForReadyRead(10000))
            return false;
        address_ = bus_.readLine().trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(address_));
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home_.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
        keyring_.setProcessEnvironment(env);
        keyring_.start(QStringLiteral("gnome-keyring-daemon"),
                       {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                        QStringLiteral("--components=secrets")});
        if (!keyring_.waitForStarted())
            return false;
        keyring_.write("\n");
        keyring_.closeWriteChannel();
        return waitForSecretService();
    }

    ~KeyringSession()
    {
        for (QProcess* process : {&keyring_, &bus_}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    QByteArray address() const { return address_; }

private:
    bool serviceOnBus()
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

    bool waitForSecretService()
    {
        for (int poll = 0; poll < 200 && keyring_.state() == QProcess::Running; ++poll) {
            if (serviceOnBus())
                return true;
            QTest::qWait(25);
        }
        return false;
    }

private:
    QTemporaryDir home_;
    QProcess bus_;
    QProcess keyring_;
    QByteArray address_;
};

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
        QVERIFY(store.write(QStringLiteral("sftp://me@example.com:22"), QStringLiteral("pw"))
                    .error()
                    .startsWith(unavailable));
        QVERIFY(store.read(QStringLiteral("sftp://me@example.com:22")).error().startsWith(
            unavailable));
    }

    void savedPasswordComesBackAndCanBeRemoved()
    {
        KeyringSession session;
        QVERIFY(session.start());
        qputenv("DBUS_SESSION_BUS_ADDRESS", session.address());
        KeychainSecretStore store;
        const QString key = QStringLiteral("ftps://me@example.com:21");
        QCOMPARE(store.read(key).value(), QString());
        QVERIFY(store.write(key, QStringLiteral("秘密 pass\"word")).ok());
        QCOMPARE(store.read(key).value(), QStringLiteral("秘密 pass\"word"));
        QCOMPARE(store.read(QStringLiteral("ftps://other@example.com:21")).value(), QString());
        QVERIFY(store.remove(key).ok());
        QCOMPARE(store.read(key).value(), QString());
    }
};

QTEST_MAIN(TestSecretStore)
#include "test_secret_store.moc"
