// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_messages.h"
#include "ssh_messages.h"
#include "utf8_text.h"

#include <QTest>

#include <libssh/sftp.h>

using namespace pkp;

// Feeds one SshFailure per row to sshMessage and compares the text the user would read. The data
// function lists stage, SFTP status, flags and the library's detail text; the test function builds
// the failure from them. The metatype is what lets a Qt Test column hold an SshStage, and it has
// to be declared outside any namespace, before its first use.
Q_DECLARE_METATYPE(pkp::SshStage)

class TestSshMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every message is ours, in Japanese; libssh's English only in parentheses after it.
    void serverAnswersBecomeTheUsersWords_data()
    {
        QTest::addColumn<SshStage>("stage");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("lost");
        QTest::addColumn<bool>("diskFull");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("expected");
        // Failures after connecting end with the file's name in this form; the Connect rows expect
        // none.
        const QString name = QStringLiteral(" (a.htm)");
        QTest::newRow("refused connection") << SshStage::Connect << 0 << true << false
                                            << "Connection refused" << u8(msg::kCannotReachHost);
        // The three Connect rows have the same status and flags, so only the detail text can tell
        // them apart.
        QTest::newRow("no common key exchange")
            << SshStage::Connect << 0 << true << false
            << "kex error : no match for method server host key algo" << u8(msg::kNoCommonCipher);
        QTest::newRow("not an SSH server")
            << SshStage::Connect << 0 << true << false << "Protocol mismatch: 220 ftp"
            << u8(msg::kNotSshServer);
        QTest::newRow("write refused")
            << SshStage::Write << SSH_FX_PERMISSION_DENIED << false << false << "Permission denied"
            << u8(msg::kPermissionDenied) + name;
        // The server reports a missing file, but a write creates its file, so what is missing is
        // the folder.
        QTest::newRow("folder missing at write")
            << SshStage::Write << SSH_FX_NO_SUCH_FILE << false << false << "No such file"
            << u8(msg::kCannotMakeFolder) + name;
        // The same status as "write refused"; the stage alone changes the message.
        QTest::newRow("folder refused")
            << SshStage::MakeFolder << SSH_FX_PERMISSION_DENIED << false << false
            << "Permission denied" << u8(msg::kCannotMakeFolder) + name;
        // SSH_FX_FAILURE gives no reason, so the diskFull flag has to supply it.
        QTest::newRow("failure with a full disk") << SshStage::Write << SSH_FX_FAILURE << false
                                                  << true << "Failure" << u8(msg::kNoSpace) + name;
        QTest::newRow("dropped session")
            << SshStage::Rename << 0 << true << false << "Socket error: disconnected"
            << u8(msg::kConnectionLost) + name;
        // No message of its own fits, so the detail follows the file's name.
        QTest::newRow("anything else keeps its detail")
            << SshStage::Rename << SSH_FX_OP_UNSUPPORTED << false << false
            << "Operation unsupported"
            << u8(msg::kTransferFailed) + name + QStringLiteral(" (Operation unsupported)");
    }

    void serverAnswersBecomeTheUsersWords()
    {
        QFETCH(SshStage, stage);
        QFETCH(int, status);
        QFETCH(bool, lost);
        QFETCH(bool, diskFull);
        QFETCH(QString, detail);
        QFETCH(QString, expected);
        SshFailure f;
        f.stage = stage;
        f.sftpStatus = status;
        // Derived, not a column: any stage after Connect implies a session that once stood.
        f.connected = stage != SshStage::Connect;
        f.lost = lost;
        f.diskFull = diskFull;
        f.detail = detail;
        const QString name = stage == SshStage::Connect ? QString() : QStringLiteral("a.htm");
        QCOMPARE(sshMessage(f, name), expected);
    }
};

QTEST_GUILESS_MAIN(TestSshMessages)
#include "test_ssh_messages.moc"
