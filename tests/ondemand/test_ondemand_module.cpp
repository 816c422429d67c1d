// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_messages.h"
#include "http_probe.h"
#include "keyring_session.h"
#include "ondemand_messages.h"
#include "ondemand_module.h"
#include "scripted_prompter.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace pkp;

namespace {

// Only the part before the first opening bracket is kept. The tests compare with startsWith, so
// whatever the message says from there on may vary.
QString missingText()
{
    return QString::fromUtf8(msg::kOnDemandMissing).section(u'(', 0, 0);
}

// A failed check returns from this helper only: the test is marked as failed but carries on. The
// file is closed, and its bytes written out, when `file` goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A transfer to a loopback port nothing listens on.
PublishRequest unreachableRequest(const QTemporaryDir& site, TransferMethod method)
{
    PublishRequest request;
    // path() ends without a slash, so one is added to make it a folder path.
    request.folder = site.path() + u'/';
    request.target.method = method;
    request.target.host = QStringLiteral("127.0.0.1");
    request.target.port = 9; // discard: closed on a test machine
    request.target.user = QStringLiteral("user");
    request.target.folder = QStringLiteral("www");
    request.password = QStringLiteral("password");
    request.recordPath = site.filePath(QStringLiteral("site.qpt"));
    return request;
}

} // namespace

// Every test builds its own module object from a list of folders to search. Temporary folders
// stand for a missing or wrong module, POKOPE_BUILT_MODULE_DIR for the real one.
class TestOnDemandModule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missingModuleIsSaidAtEachUse()
    {
        QTemporaryDir empty;
        OnDemandModule module({empty.path()});
        // parts() can be asked repeatedly: it tests false when the module is not usable, and
        // error() then says why.
        QVERIFY(!module.parts());
        QVERIFY2(module.parts().error().startsWith(missingText()),
                 qPrintable(module.parts().error()));

        // Reading, writing and removing must each report the missing module, since any of them may
        // be the first use.
        OnDemandKeyring keyring(module);
        QVERIFY(keyring.read(QStringLiteral("key")).error().startsWith(missingText()));
        QVERIFY(keyring.write(QStringLiteral("key"), QStringLiteral("secret"))
                    .error()
                    .startsWith(missingText()));
        QVERIFY(keyring.remove(QStringLiteral("key")).error().startsWith(missingText()));

        TransferObserver observer;
        const Result<TransferSummary> sent =
            onDemandPublishing(module)(unreachableRequest(empty, TransferMethod::Ftp), observer);
        // The port is closed as well, but the error has to be about the module: without it no
        // connection can be tried.
        QVERIFY(sent.error().startsWith(missingText()));

        ScriptedPrompter prompter;
        PageServing preview = onDemandPreview(module, prompter);
        // The preview has no error to return, so it gives an empty path and tells the user through
        // the prompter, once, ending with the note on previewing as a file.
        QCOMPARE(preview.open(empty.path(), QStringLiteral("index.htm")), QString());
        QCOMPARE(prompter.prompts.size(), 1);
        QVERIFY(prompter.prompts[0].startsWith(QStringLiteral("W:") + missingText()));
        QVERIFY(prompter.prompts[0].endsWith(QString::fromUtf8(msg::kPreviewAsFile)));
    }

    void fileThatIsNotTheModuleIsRefused_data()
    {
        // An empty `copyOf` means that `bytes` are written as the module; otherwise the named
        // library is copied and `bytes` goes unused.
        QTest::addColumn<QString>("copyOf");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // The literal is split because a hex escape takes in every hex digit after it, and the E
        // would become part of it. The length is 11: one byte for the escape and ten for the rest.
        QTest::newRow("not a library") << QString()
                                       << QByteArray("\x7f"
                                                     "ELF broken",
                                                     11)
                                       << missingText();
        // A real library, but not one that gives the program's parts.
        QTest::newRow("another library")
            << QStringLiteral("/usr/lib/x86_64-linux-gnu/libz.so.1") << QByteArray()
            << QString::fromUtf8(msg::kOnDemandOtherBuild).section(u'(', 0, 0);
    }

    void fileThatIsNotTheModuleIsRefused()
    {
        QFETCH(QString, copyOf);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        // The wrong file gets the very name the module is looked up by, so it is found and then
        // refused, not passed over as missing.
        const QString path = folder.filePath(onDemandFileName());
        if (copyOf.isEmpty()) {
            writeFile(path, bytes);
        } else {
            // The library's path depends on the distribution and processor, so without it this row
            // is skipped, not failed.
            if (!QFile::exists(copyOf))
                QSKIP("no system library to stand in for the module");
            QVERIFY(QFile::copy(copyOf, path));
        }
        OnDemandModule module({folder.path()});
        QVERIFY2(module.parts().error().startsWith(expected), qPrintable(module.parts().error()));
    }

    void firstFolderHoldingTheModuleWins()
    {
        QTemporaryDir empty;
        // The first folder holds nothing, so the search has to go on to the second.
        OnDemandModule module({empty.path(), QStringLiteral(POKOPE_BUILT_MODULE_DIR)});
        QVERIFY2(module.parts(), qPrintable(module.parts().error()));
        QCOMPARE(module.parts().value()->revision, kOnDemandRevision);
    }

    // The preview server in the module answers with the page's bytes, over a real socket. The
    // browser is opened on a page only the user can read that sends it on, so the token never
    // stands on a command line; once the project closes, its address answers nothing.
    void previewThroughTheModuleServesThePage()
    {
        QTemporaryDir site;
        // These bytes are not valid UTF-8, so a server that converted the text on the way would
        // fail the comparison of the body.
        const QByteArray page("<html>\x83\x79\x81\x5b\x83\x57</html>\r\n");
        writeFile(site.filePath(QStringLiteral("qph00000.htm")), page);
        OnDemandModule module({QStringLiteral(POKOPE_BUILT_MODULE_DIR)});
        ScriptedPrompter prompter;
        PageServing preview = onDemandPreview(module, prompter);
        const QString forwarding = preview.open(site.path() + u'/', QStringLiteral("qph00000.htm"));
        QVERIFY(!forwarding.contains(QStringLiteral("127.0.0.1")));
        QCOMPARE(QFileInfo(forwarding).absolutePath(),
                 QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
        // Qt reports the owner's rights twice, as owner and as current user. Any right for the
        // group or others would make the values differ.
        QCOMPARE(QFile::permissions(forwarding),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QFile file(forwarding);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The address runs up to the closing quote. It is read now because the file is gone after
        // forget().
        const QRegularExpressionMatch to =
            QRegularExpression(QStringLiteral("url=(http://[^\"]+)\"")).match(file.readAll());
        QVERIFY(to.hasMatch());
        const QUrl address(to.captured(1));
        QCOMPARE(address.host(), QStringLiteral("127.0.0.1"));
        const QByteArray path = address.path().toLatin1();
        const test::HttpReply reply =
            test::probeHttp(address.port(), test::httpRequest("GET", path, address.port()));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, page);
        QVERIFY(prompter.prompts.isEmpty());

        preview.forget();
        QVERIFY(!QFile::exists(forwarding));
        // The same request that gave 200 now gives 404: the server still answers on the port but
        // no longer knows the path.
        QCOMPARE(
            test::probeHttp(address.port(), test::httpRequest("GET", path, address.port())).status,
            404);
    }

    // The module's keyring keeps and forgets a password in a real Secret Service.
    void keyringThroughTheModuleKeepsAPassword()
    {
        // Starts or reuses the session holding the Secret Service, which must be there before the
        // keyring is used.
        QVERIFY(test::KeyringSession::shared());
        OnDemandModule module({QStringLiteral(POKOPE_BUILT_MODULE_DIR)});
        OnDemandKeyring keyring(module);
        const QString key = QStringLiteral("sftp://me@example.com:22");
        // The password has a space and characters outside ASCII, so it also shows that the text
        // comes back unchanged.
        QVERIFY(keyring.write(key, QStringLiteral("秘密 pass")).ok());
        QCOMPARE(keyring.read(key).value(), QStringLiteral("秘密 pass"));
        QVERIFY(keyring.remove(key).ok());
        // After removal, the key reads as an empty string.
        QCOMPARE(keyring.read(key).value(), QString());
    }

    // libcurl and libssh in the module reach the network: a closed port is the server's absence.
    void transferThroughTheModuleMeetsTheNetwork_data()
    {
        QTest::addColumn<TransferMethod>("method");
        QTest::newRow("FTP") << TransferMethod::Ftp;
        QTest::newRow("SFTP") << TransferMethod::Sftp;
    }

    void transferThroughTheModuleMeetsTheNetwork()
    {
        QFETCH(TransferMethod, method);
        QTemporaryDir site;
        writeFile(site.filePath(QStringLiteral("index.htm")), "<html></html>\r\n");
        OnDemandModule module({QStringLiteral(POKOPE_BUILT_MODULE_DIR)});
        TransferObserver observer;
        const Result<TransferSummary> sent =
            onDemandPublishing(module)(unreachableRequest(site, method), observer);
        // Compared in full, and the same for both methods. A module that failed to load would give
        // a different message, so this also shows that the transfer code was reached.
        QCOMPARE(sent.error(), QString::fromUtf8(msg::kCannotReachHost));
    }
};

QTEST_MAIN(TestOnDemandModule)
#include "test_ondemand_module.moc"
