// SPDX-License-Identifier: GPL-3.0-or-later
#include "charset_messages.h"
#include "charset_notice.h"
#include "dav_server.h"
#include "deploy_dialog.h"
#include "deploy_messages.h"
#include "deploy_window_messages.h"
#include "keyring_session.h"
#include "main_window_harness.h"
#include "ondemand_messages.h"
#include "ondemand_module.h"
#include "publisher.h"
#include "qt_prompter.h"
#include "secret_store.h"
#include "site_fixture.h"
#include "test_servers.h"
#include "utf8_text.h"
#include "web_server.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>

#include <sys/stat.h>

using namespace pkp;
using namespace pkp::test;

namespace {

// The main window with the transfer linked in, as the module loaded on demand gives it.
struct TransferHarness : MainWindowHarness {
    explicit TransferHarness(pkp::SecretStore* secrets = nullptr)
        : MainWindowHarness({}, {}, nullptr, secrets, pkp::publishSite)
    {
    }
};

// Acts on the transfer dialog once the window runs it; the progress window that follows runs
// on its own until the transfer ends.
void whenDialogUp(MainWindowHarness& h, std::function<void(DeployDialog*)> act)
{
    h.windows.queue([act](QDialog& window) {
        QCOMPARE(window.objectName(), QStringLiteral("frm_Deploy"));
        act(static_cast<DeployDialog*>(&window));
    });
}

template <typename T> T* field(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class TestDeployWindow : public QObject {
    Q_OBJECT

private:
    void openProject(MainWindowHarness& h)
    {
        fixture::ProjectSetup setup;
        setup.mainTitle = QStringLiteral("サイト");
        setup.pages = {{QStringLiteral("一"), QStringLiteral("qph00000.htm"), 1},
                       {QStringLiteral("二"), QStringLiteral("qph00001.htm"), 2}};
        QVERIFY(fixture::makeProject(site_->folder() + QStringLiteral("site.qph"), setup));
        site_->write(QStringLiteral("qph00000.htm"), "<html>\x88\xea</html>\r\n");
        site_->write(QStringLiteral("qph00001.htm"), "<html>\x93\xf1</html>\r\n");
        h.startUpAndOpen(site_->folder() + QStringLiteral("site.qph"));
        QVERIFY(h.window->projectOpen());
        h.settings->setValue(QStringLiteral("Transfer"), QStringLiteral("KnownHosts"),
                             site_->folder() + QStringLiteral("../known_hosts"));
        h.prompter.takePrompts();
    }

    void fillIn(DeployDialog* dialog)
    {
        field<QRadioButton>(dialog, "opt_Sftp")->click();
        field<QLineEdit>(dialog, "txt_Host")->setText(QStringLiteral("127.0.0.1"));
        field<QSpinBox>(dialog, "txt_Port")->setValue(server_->port());
        field<QLineEdit>(dialog, "txt_User")->setText(SshServer::loginUser());
        field<QLineEdit>(dialog, "txt_KeyFile")->setText(server_->userKey());
        field<QLineEdit>(dialog, "txt_Folder")->setText(site_->serverRoot());
        QTest::mouseClick(field<QPushButton>(dialog, "cmd_Send"), Qt::LeftButton);
    }

    std::unique_ptr<SiteFixture> site_;
    std::unique_ptr<SshServer> server_;

private Q_SLOTS:
    void init()
    {
        site_ = std::make_unique<SiteFixture>();
        server_ = std::make_unique<SshServer>();
        QVERIFY(openToAll(site_->folder() + QStringLiteral("..")));
        QVERIFY(::chmod(QFile::encodeName(site_->serverRoot()).constData(), 0777) == 0);
        QVERIFY(server_->start());
    }

    void cleanup()
    {
        server_.reset();
        site_.reset();
    }

    void menuEntryFollowsRepairAndNeedsAProject()
    {
        TransferHarness h;
        h.window->startUp(QString());
        const QList<QAction*> entries = h.menu("mnu_File")->actions();
        QCOMPARE(entries.indexOf(h.action("mnu_Deploy")),
                 entries.indexOf(h.action("mnu_Repaire")) + 1);
        QCOMPARE(h.action("mnu_Deploy")->text(), QStringLiteral("ｻｰﾊﾞｰへ転送(&T)..."));
        QVERIFY(!h.action("mnu_Deploy")->isEnabled());
        openProject(h);
        QVERIFY(h.action("mnu_Deploy")->isEnabled());
    }

    void dialogOffersTheMethodsWithTheirPorts()
    {
        ScriptedPrompter prompter;
        QueuedFileChooser chooser;
        DeployDialog dialog(prompter, chooser);
        QStringList names;
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            if (!w->accessibleName().isEmpty())
                names << w->accessibleName();
        }
        for (const char* name :
             {"方式", "ホスト", "ポート", "ユーザー名", "パスワード", "鍵ファイル",
              "転送先フォルダ", "公開URL", "パスワードを保存",
              "文字コードをサーバーに知らせる (.htaccess)", "転送", "キャンセル"})
            QVERIFY2(names.contains(QString::fromUtf8(name)), name);
        auto* port = field<QSpinBox>(&dialog, "txt_Port");
        QLabel* warning = field<QLabel>(&dialog, "lbl_FtpWarning");
        QCOMPARE(port->value(), 22);
        QVERIFY(!warning->isVisibleTo(&dialog));
        field<QRadioButton>(&dialog, "opt_Ftp")->click();
        QCOMPARE(port->value(), 21);
        QVERIFY(warning->isVisibleTo(&dialog));
        QVERIFY(!field<QLineEdit>(&dialog, "txt_KeyFile")->isEnabled());
        field<QRadioButton>(&dialog, "opt_Ftps")->click();
        QVERIFY(!warning->isVisibleTo(&dialog));
        port->setValue(990);
        field<QRadioButton>(&dialog, "opt_Sftp")->click();
        QCOMPARE(port->value(), 990);
        QCOMPARE(field<QLineEdit>(&dialog, "txt_Password")->echoMode(), QLineEdit::Password);
        chooser.answers.enqueue(QStringLiteral("/home/me/.ssh/id_ed25519"));
        chooser.answers.enqueue(std::nullopt);
        QTest::mouseClick(field<QPushButton>(&dialog, "cmd_KeyFile"), Qt::LeftButton);
        QTest::mouseClick(field<QPushButton>(&dialog, "cmd_KeyFile"), Qt::LeftButton);
        QCOMPARE(field<QLineEdit>(&dialog, "txt_KeyFile")->text(),
                 QStringLiteral("/home/me/.ssh/id_ed25519"));
        QCOMPARE(chooser.shown.size(), 2);
        QCOMPARE(chooser.shown[1].initialName, QStringLiteral("/home/me/.ssh/id_ed25519"));
    }

    // What a screen reader meets: a group named 方式 holding three choices it can press.
    void methodIsANamedGroupOfChoices()
    {
        ScriptedPrompter prompter;
        QueuedFileChooser chooser;
        DeployDialog dialog(prompter, chooser);
        auto* group = field<QGroupBox>(&dialog, "fra_Method");
        QAccessibleInterface* groupFace = QAccessible::queryAccessibleInterface(group);
        QVERIFY(groupFace);
        QCOMPARE(groupFace->text(QAccessible::Name), QStringLiteral("方式"));
        QCOMPARE(groupFace->role(), QAccessible::Grouping);
        QStringList choices;
        for (int i = 0; i < groupFace->childCount(); ++i) {
            QCOMPARE(groupFace->child(i)->role(), QAccessible::RadioButton);
            choices << groupFace->child(i)->text(QAccessible::Name);
        }
        QCOMPARE(choices,
                 (QStringList{QStringLiteral("SFTP"), QStringLiteral("FTPS"), QStringLiteral("FTP"),
                              QStringLiteral("WebDAV"), QStringLiteral("WebDAV (http)")}));
        QAccessibleActionInterface* ftp = groupFace->child(2)->actionInterface();
        QVERIFY(ftp);
        QVERIFY(!ftp->actionNames().isEmpty());
        ftp->doAction(ftp->actionNames().first());
        // The bridge's press is an animated click: it lands once the event loop runs.
        QTRY_COMPARE(dialog.settings().target.method, TransferMethod::Ftp);
        QCOMPARE(field<QSpinBox>(&dialog, "txt_Port")->value(), 21);
    }

    void methodIsChosenByKeyboard()
    {
        ScriptedPrompter prompter;
        QueuedFileChooser chooser;
        DeployDialog dialog(prompter, chooser);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), field<QRadioButton>(&dialog, "opt_Sftp"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(dialog.settings().target.method, TransferMethod::Ftps);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(dialog.settings().target.method, TransferMethod::Ftp);
        QVERIFY(field<QLabel>(&dialog, "lbl_FtpWarning")->isVisible());
        QCOMPARE(field<QSpinBox>(&dialog, "txt_Port")->value(), 21);
        // Tab leaves the group for the next field, and the mnemonic comes back to the choice.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), field<QLineEdit>(&dialog, "txt_Host"));
        QTest::keyClick(&dialog, Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), field<QRadioButton>(&dialog, "opt_Ftp"));
        QCOMPARE(dialog.settings().target.method, TransferMethod::Ftp);
    }

    // Each method brings its usual port and the fields it uses; the unencrypted ones warn.
    void eachMethodShowsItsFields_data()
    {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("keyFile");
        QTest::addColumn<bool>("caFile");
        QTest::addColumn<QString>("warning");
        const QString none;
        QTest::newRow("SFTP") << "opt_Sftp" << 22 << true << false << none;
        QTest::newRow("FTPS") << "opt_Ftps" << 21 << false << true << none;
        QTest::newRow("FTP") << "opt_Ftp" << 21 << false << false
                             << QString::fromUtf8(msg::kPlainFtpWarning);
        QTest::newRow("WebDAV") << "opt_WebDav" << 443 << false << true << none;
        QTest::newRow("WebDAV (http)") << "opt_WebDavHttp" << 80 << false << false
                                       << QString::fromUtf8(msg::kPlainWebDavWarning);
    }

    void eachMethodShowsItsFields()
    {
        QFETCH(QString, choice);
        QFETCH(int, port);
        QFETCH(bool, keyFile);
        QFETCH(bool, caFile);
        QFETCH(QString, warning);
        ScriptedPrompter prompter;
        QueuedFileChooser chooser;
        DeployDialog dialog(prompter, chooser);
        // From a method with another port and a warning of its own, so that both must change.
        field<QRadioButton>(&dialog, "opt_WebDavHttp")->click();
        field<QRadioButton>(&dialog, "opt_Ftp")->click();
        dialog.findChild<QRadioButton*>(choice)->click();
        QCOMPARE(field<QSpinBox>(&dialog, "txt_Port")->value(), port);
        QCOMPARE(field<QLineEdit>(&dialog, "txt_KeyFile")->isEnabled(), keyFile);
        QCOMPARE(field<QLineEdit>(&dialog, "txt_CaFile")->isEnabled(), caFile);
        QCOMPARE(field<QPushButton>(&dialog, "cmd_CaFile")->isEnabled(), caFile);
        QLabel* shown = field<QLabel>(&dialog, "lbl_FtpWarning");
        QCOMPARE(shown->isVisibleTo(&dialog), !warning.isEmpty());
        if (!warning.isEmpty()) {
            QCOMPARE(shown->text(), warning);
            QCOMPARE(shown->accessibleName(), warning);
        }
        // What the dialog gives back is the method chosen, kept across a reopen.
        DeployDialog again(prompter, chooser);
        TransferSettings kept;
        kept.target = dialog.settings().target;
        again.setSettings(kept);
        QVERIFY(again.findChild<QRadioButton*>(choice)->isChecked());
        QCOMPARE(again.settings().target.method, dialog.settings().target.method);
    }

    // The dialog's own modal loop: the WebDAV choices are reached from the keyboard, and the
    // send button ends the loop with them.
    void webDavIsChosenByKeyboardInTheRunningDialog()
    {
        ScriptedPrompter prompter;
        QueuedFileChooser chooser;
        DeployDialog dialog(prompter, chooser);
        TransferMethod seen = TransferMethod::Sftp;
        bool warned = false;
        QTimer::singleShot(0, &dialog, [&] {
            if (!QTest::qWaitForWindowActive(&dialog) ||
                QApplication::activeModalWidget() != &dialog || !QApplication::focusWidget()) {
                dialog.reject();
                return;
            }
            QTest::keyClick(&dialog, Qt::Key_M, Qt::AltModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            seen = dialog.settings().target.method;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            warned = field<QLabel>(&dialog, "lbl_FtpWarning")->isVisible();
            field<QLineEdit>(&dialog, "txt_Host")->setText(QStringLiteral("dav.example.jp"));
            QTest::mouseClick(field<QPushButton>(&dialog, "cmd_Send"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(seen, TransferMethod::WebDav);
        QVERIFY(warned);
        QCOMPARE(dialog.settings().target.method, TransferMethod::WebDavHttp);
        QCOMPARE(dialog.settings().target.port, 80);
        QVERIFY(prompter.takePrompts().isEmpty());
    }

    void dialogRefusesAHostOrFolderThatCouldChangeTheCommand()
    {
        ScriptedPrompter prompter;
        QueuedFileChooser chooser;
        DeployDialog dialog(prompter, chooser);
        field<QLineEdit>(&dialog, "txt_Host")->setText(QStringLiteral("example.com"));
        field<QLineEdit>(&dialog, "txt_Folder")->setText(QStringLiteral("www/../../etc"));
        dialog.accept();
        QCOMPARE(prompter.takePrompts(), QStringList{warning(msg::kBadFolder)});
        QVERIFY(dialog.result() != QDialog::Accepted);
        field<QLineEdit>(&dialog, "txt_Host")->clear();
        dialog.accept();
        QCOMPARE(prompter.takePrompts(), QStringList{warning(msg::kHostMissing)});
    }

    void transferAsksForANewHostKeyOffTheWindowThread()
    {
        TransferHarness h;
        openProject(h);
        bool progressShownWhileAsked = false;
        h.prompter.onPrompt = [&](const QString& prompt) {
            if (prompt.contains(server_->fingerprint()))
                progressShownWhileAsked =
                    h.window->findChild<QDialog*>(QStringLiteral("frm_DeployProgress")) &&
                    h.window->findChild<QDialog*>(QStringLiteral("frm_DeployProgress"))
                        ->isVisible();
        };
        h.prompter.queueAnswers({AnswerYes});
        whenDialogUp(h, [this](DeployDialog* d) { fillIn(d); });
        h.action("mnu_Deploy")->trigger();
        QCOMPARE(h.windows.ran, (QStringList{"frm_Deploy", "frm_DeployProgress"}));
        const QStringList prompts = h.prompter.takePrompts();
        QCOMPARE(prompts.size(), 2);
        // Trusting a new key is the risky answer: Enter means No.
        QVERIFY(prompts[0].startsWith(QStringLiteral("QN:")));
        QVERIFY(prompts[0].contains(server_->fingerprint()));
        QCOMPARE(prompts[1], warning(msg::kFilesSent).arg(3) + u'\n' +
                                 QString::fromUtf8(msg::kNoticeAskForUrl));
        QVERIFY(progressShownWhileAsked);
        for (const char* name : {"index.htm", "qph00000.htm", "qph00001.htm"})
            QCOMPARE(fileBytes(site_->serverRoot() + u'/' + QLatin1String(name)),
                     site_->read(QLatin1String(name)));

        // Next time the dialog shows what was entered, and nothing needs sending.
        TransferSettings shown;
        whenDialogUp(h, [&](DeployDialog* d) {
            shown = d->settings();
            QVERIFY(!field<QCheckBox>(d, "chk_SavePassword")->isEnabled());
            QVERIFY(d->password().isEmpty());
            QTest::mouseClick(field<QPushButton>(d, "cmd_Send"), Qt::LeftButton);
        });
        h.action("mnu_Deploy")->trigger();
        QCOMPARE(shown.target.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(shown.target.port, server_->port());
        QCOMPARE(shown.target.keyFile, server_->userKey());
        QCOMPARE(shown.target.folder, site_->serverRoot());
        QCOMPARE(h.prompter.takePrompts(), QStringList{warning(msg::kNothingToSend)});
        QVERIFY(!fixture::readBytes(site_->folder() + QStringLiteral("site.qph"))
                     .contains(server_->userKey().toUtf8()));
    }

    void charsetBoxAndPublicUrlFollowTheServer()
    {
        ScriptedPrompter prompter;
        QueuedFileChooser chooser;
        DeployDialog dialog(prompter, chooser);
        auto* box = field<QCheckBox>(&dialog, "chk_Htaccess");
        auto* url = field<QLineEdit>(&dialog, "txt_PublicUrl");
        QVERIFY(box->isChecked());
        QCOMPARE(dialog.settings().tellCharset, true);
        // A server met before brings back its own entries once it is named.
        dialog.setOptionsLookup([](TransferSettings& s) {
            if (s.target.host != QLatin1String("known.example"))
                return false;
            s.tellCharset = false;
            s.publicUrl = QStringLiteral("http://known.example/~me/");
            return true;
        });
        auto* host = field<QLineEdit>(&dialog, "txt_Host");
        host->setText(QStringLiteral("known.example"));
        Q_EMIT host->editingFinished();
        QVERIFY(!box->isChecked());
        QCOMPARE(url->text(), QStringLiteral("http://known.example/~me/"));
        host->setText(QStringLiteral("new.example"));
        Q_EMIT host->editingFinished();
        QCOMPARE(url->text(), QStringLiteral("http://known.example/~me/"));
        QCOMPARE(dialog.settings().publicUrl, QStringLiteral("http://known.example/~me/"));
        QCOMPARE(dialog.settings().tellCharset, false);
    }

    void publicUrlMustBeAWebAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty: no check") << QString() << true;
        QTest::newRow("https") << QStringLiteral("https://www.example.jp/~me/") << true;
        QTest::newRow("Japanese host") << QStringLiteral("http://例え.jp/") << true;
        QTest::newRow("no scheme") << QStringLiteral("www.example.jp/~me/") << false;
        QTest::newRow("ftp") << QStringLiteral("ftp://example.jp/") << false;
        QTest::newRow("no host") << QStringLiteral("http:///site/") << false;
        QTest::newRow("a file") << QStringLiteral("file:///etc/passwd") << false;
    }

    void publicUrlMustBeAWebAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        ScriptedPrompter prompter;
        QueuedFileChooser chooser;
        DeployDialog dialog(prompter, chooser);
        field<QLineEdit>(&dialog, "txt_Host")->setText(QStringLiteral("example.jp"));
        field<QLineEdit>(&dialog, "txt_PublicUrl")->setText(address);
        dialog.accept();
        QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
        QCOMPARE(prompter.takePrompts(),
                 accepted ? QStringList() : QStringList{warning(msg::kBadPublicUrl)});
    }

    // The real dialog in its own modal loop with the real box: 転送 with an address that is no
    // web address brings up the warning, answered with Return on itself; the dialog stays up with
    // what was typed until キャンセル is pressed on it.
    void realBoxOverTheRealDialog()
    {
        QtPrompter prompter;
        QueuedFileChooser chooser;
        DeployDialog dialog(prompter, chooser);
        prompter.setParent(&dialog);
        field<QLineEdit>(&dialog, "txt_Host")->setText(QStringLiteral("example.jp"));
        field<QLineEdit>(&dialog, "txt_PublicUrl")->setText(QStringLiteral("file:///etc/passwd"));
        QString boxText;
        QString kept;
        int step = 0;
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (step == 0 && modal == &dialog && dialog.isVisible()) {
                step = 1;
                // Pressed apart from this timer, which a box's loop inside its own call never
                // wakes.
                QTimer::singleShot(0, &dialog, [&dialog] {
                    QTest::mouseClick(field<QPushButton>(&dialog, "cmd_Send"), Qt::LeftButton);
                });
            } else if (step == 1) {
                if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
                    boxText = box->text();
                    step = 2;
                    QTest::keyClick(box, Qt::Key_Return);
                }
            } else if (step == 2 && modal == &dialog && dialog.isVisible()) {
                kept = field<QLineEdit>(&dialog, "txt_PublicUrl")->text();
                step = 3;
                QTest::mouseClick(field<QPushButton>(&dialog, "cmd_Cancel"), Qt::LeftButton);
            }
        });
        answerer.start(10);
        const int result = dialog.exec();
        answerer.stop();
        QCOMPARE(step, 3);
        QCOMPARE(boxText, QString::fromUtf8(msg::kBadPublicUrl));
        QCOMPARE(kept, QStringLiteral("file:///etc/passwd"));
        QCOMPARE(result, int(QDialog::Rejected));
    }

    // Through the window, against the real sshd and an Apache that allows .htaccess but not
    // its AddType: the picture with a Japanese name goes under its UTF-8 name, the .htaccess
    // that made every page answer HTTP 500 comes off again and the message says so, and a
    // page changed on the server at once, to the same size, is sent again next time.
    void japaneseNamesBrokenHtaccessAndChangesOnTheServer()
    {
        WebServer web(site_->serverRoot(), WebServer::utf8Host(), false, "AuthConfig Indexes");
        QVERIFY2(web.start(), qPrintable(web.log()));
        TransferHarness h;
        openProject(h);
        // 写真.gif as the Shift_JIS page names it.
        site_->write(QStringLiteral("qph00000.htm"),
                     "<html>\x88\xea<img src=\"\x8e\xca\x90\x5e.gif\"></html>\r\n");
        site_->write(QStringLiteral("写真.gif"), "GIF89a photo");
        h.prompter.queueAnswers({AnswerYes});
        whenDialogUp(h, [&](DeployDialog* d) {
            field<QLineEdit>(d, "txt_PublicUrl")->setText(web.url());
            fillIn(d);
        });
        h.action("mnu_Deploy")->trigger();
        QStringList prompts = h.prompter.takePrompts();
        QCOMPARE(prompts.size(), 2);
        QVERIFY2(prompts[1].startsWith(warning(msg::kFilesSent).arg(4)), qPrintable(prompts[1]));
        QVERIFY2(prompts[1].contains(QString::fromUtf8(msg::kNoticeBrokeSite)),
                 qPrintable(prompts[1]));
        QVERIFY2(prompts[1].contains(QString::fromUtf8(msg::kNoticeOptionCleared)),
                 qPrintable(prompts[1]));
        QVERIFY(!QFile::exists(site_->serverRoot() + QStringLiteral("/.htaccess")));
        QCOMPARE(fileBytes(site_->serverRoot() + QStringLiteral("/写真.gif")),
                 QByteArray("GIF89a photo"));

        const QString page = site_->serverRoot() + QStringLiteral("/qph00001.htm");
        QFile changed(page);
        QVERIFY(changed.open(QIODevice::ReadWrite));
        QByteArray bytes = changed.readAll();
        bytes[0] = 'X';
        QVERIFY(changed.seek(0) && changed.write(bytes) == bytes.size());
        changed.close();
        // The next transfer does not send it again unless the user ticks the box.
        bool tellCharset = true;
        whenDialogUp(h, [&tellCharset](DeployDialog* d) {
            tellCharset = field<QCheckBox>(d, "chk_Htaccess")->isChecked();
            QTest::mouseClick(field<QPushButton>(d, "cmd_Send"), Qt::LeftButton);
        });
        h.action("mnu_Deploy")->trigger();
        prompts = h.prompter.takePrompts();
        QCOMPARE(prompts.size(), 1);
        QVERIFY2(prompts[0].startsWith(warning(msg::kFilesSent).arg(1)), qPrintable(prompts[0]));
        QVERIFY(!tellCharset);
        QVERIFY(!QFile::exists(site_->serverRoot() + QStringLiteral("/.htaccess")));
        QCOMPARE(fileBytes(page), site_->read(QStringLiteral("qph00001.htm")));
    }

    // Through the window: the box and the address are kept, and the final message says what
    // a visitor gets from a real web server serving the folder the real sshd wrote into.
    void finalMessageTellsWhatTheWebShows()
    {
        WebServer web(site_->serverRoot());
        QVERIFY2(web.start(), qPrintable(web.log()));
        TransferHarness h;
        openProject(h);
        h.prompter.queueAnswers({AnswerYes});
        whenDialogUp(h, [&](DeployDialog* d) {
            field<QLineEdit>(d, "txt_PublicUrl")->setText(web.url());
            fillIn(d);
        });
        h.action("mnu_Deploy")->trigger();
        QStringList prompts = h.prompter.takePrompts();
        QCOMPARE(prompts.size(), 2);
        QCOMPARE(prompts[1], warning(msg::kFilesSent).arg(3) + u'\n' +
                                 QString::fromUtf8(msg::kCheckFine).arg(3));
        QCOMPARE(fileBytes(site_->serverRoot() + QStringLiteral("/.htaccess")),
                 charsetNoticeContent());

        TransferSettings shown;
        whenDialogUp(h, [&](DeployDialog* d) {
            shown = d->settings();
            field<QCheckBox>(d, "chk_Htaccess")->setChecked(false);
            QTest::mouseClick(field<QPushButton>(d, "cmd_Send"), Qt::LeftButton);
        });
        h.action("mnu_Deploy")->trigger();
        QCOMPARE(shown.publicUrl, web.url());
        QVERIFY(shown.tellCharset);
        QCOMPARE(h.prompter.takePrompts(),
                 QStringList{warning(msg::kNothingToSend) + u'\n' +
                             QString::fromUtf8(msg::kCheckWrongCharset)
                                 .arg(QStringLiteral("index.htm"), QStringLiteral("utf-8"))
                                 .arg(1) +
                             u'\n' + QString::fromUtf8(msg::kCharsetAdvice)});
        QVERIFY(!QFile::exists(site_->serverRoot() + QStringLiteral("/.htaccess")));
    }

    // A page file linked out of the folder: its target stays home, and the last message says so.
    void pageLinkedOutIsNamedInTheFinalMessage()
    {
        TransferHarness h;
        openProject(h);
        const QByteArray secret = "-----BEGIN OPENSSH PRIVATE KEY----- the user's own";
        site_->write(QStringLiteral("../outside/id_ed25519"), secret);
        const QString page = site_->folder() + QStringLiteral("qph00001.htm");
        QVERIFY(QFile::remove(page));
        QVERIFY(QFile::link(site_->outside(QStringLiteral("id_ed25519")), page));
        h.prompter.queueAnswers({AnswerYes});
        h.prompter.choices.enqueue(0); // the check before sending finds the page unreadable
        whenDialogUp(h, [this](DeployDialog* d) { fillIn(d); });

        h.action("mnu_Deploy")->trigger();

        const QStringList prompts = h.prompter.takePrompts();
        QCOMPARE(prompts.size(), 3);
        QCOMPARE(prompts[2],
                 warning(msg::kFilesSent).arg(2) + u'\n' +
                     QString::fromUtf8(msg::kSkippedOutside).arg(QStringLiteral("qph00001.htm")) +
                     u'\n' + QString::fromUtf8(msg::kNoticeAskForUrl));
        // The dialog's .htaccess goes with the site, as the box is ticked unless unticked.
        QCOMPARE(filesBelow(site_->serverRoot()),
                 QStringList({QStringLiteral(".htaccess"), QStringLiteral("index.htm"),
                              QStringLiteral("qph00000.htm")}));
        QCOMPARE(filesHolding(site_->serverRoot(), secret), QStringList());
    }

    // A fault found before sending is counted and the list offered; sending stays the default.
    void faultsBeforeSendingOfferTheList_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("listShown");
        QTest::newRow("send") << 0 << true << false;
        QTest::newRow("show the check") << 1 << false << true;
        QTest::newRow("cancel") << 2 << false << false;
        QTest::newRow("no box") << -1 << false << false;
    }

    void faultsBeforeSendingOfferTheList()
    {
        QFETCH(int, answer);
        QFETCH(bool, sent);
        QFETCH(bool, listShown);
        TransferHarness h;
        openProject(h);
        site_->write(QStringLiteral("qph00001.htm"),
                     "<img src=\"gone.png\" alt=\"x\">\r\n<a href=\"nowhere.htm\">x</a>\r\n");
        h.prompter.queueAnswers({AnswerYes});
        h.prompter.choices.enqueue(answer);
        whenDialogUp(h, [this](DeployDialog* d) { fillIn(d); });
        QStringList listed;
        if (listShown)
            h.windows.queue("frm_SiteCheck", [&listed](QWidget* window) {
                auto* list = window->findChild<QTreeWidget*>(QStringLiteral("lst_SiteCheck"));
                for (int i = 0; i < list->topLevelItemCount(); ++i)
                    listed << list->topLevelItem(i)->text(2);
                static_cast<QDialog*>(window)->reject();
            });

        h.action("mnu_Deploy")->trigger();

        const QStringList prompts = h.prompter.takePrompts();
        QCOMPARE(prompts.value(0),
                 choice({u8("送る"), u8("点検を表示"), u8("キャンセル")}, 0,
                        "サイトの点検で問題が 2 件見つかりました。このまま送りますか"));
        QCOMPARE(prompts.size(), sent ? 3 : 1);
        QCOMPARE(filesBelow(site_->serverRoot()).contains(QStringLiteral("index.htm")), sent);
        QCOMPARE(h.windows.ran.contains(QStringLiteral("frm_SiteCheck")), listShown);
        if (listShown)
            QCOMPARE(listed, QStringList({u8("イメージ gone.png がありません"),
                                          u8("リンク先のファイル nowhere.htm がありません")}));
        if (!sent)
            h.prompter.answers.clear(); // the host key was never asked
    }

    void refusedCommitStopsBeforeTheDialog()
    {
        TransferHarness h;
        openProject(h);
        h.box("txt_MainTitle")->setText(QStringLiteral("a<b"));
        whenDialogUp(h, [](DeployDialog* d) { d->reject(); }); // closes one shown by mistake
        h.action("mnu_Deploy")->trigger();
        QCOMPARE(h.prompter.takePrompts().size(), 1);
        QCOMPARE(h.windows.ran, QStringList());
        QVERIFY(filesBelow(site_->serverRoot()).isEmpty());
    }

    // A real keyring on a private session bus, as the desktop provides it.
    void tickedPasswordGoesToTheKeyringOnly()
    {
        QVERIFY(KeyringSession::shared());
        KeychainSecretStore secrets;
        TransferHarness h(&secrets);
        openProject(h);
        FtpServer ftp(site_->serverRoot(), FtpServer::Options{});
        QVERIFY(ftp.start());
        const QString password = FtpServer::password();
        whenDialogUp(h, [&](DeployDialog* d) {
            QVERIFY(field<QCheckBox>(d, "chk_SavePassword")->isEnabled());
            field<QRadioButton>(d, "opt_Ftp")->click();
            QVERIFY(field<QLabel>(d, "lbl_FtpWarning")->isVisible());
            field<QLineEdit>(d, "txt_Host")->setText(QStringLiteral("127.0.0.1"));
            field<QSpinBox>(d, "txt_Port")->setValue(ftp.port());
            field<QLineEdit>(d, "txt_User")->setText(FtpServer::user());
            field<QLineEdit>(d, "txt_Password")->setText(password);
            field<QLineEdit>(d, "txt_Folder")->setText(QStringLiteral("www"));
            field<QCheckBox>(d, "chk_SavePassword")->setChecked(true);
            QTest::mouseClick(field<QPushButton>(d, "cmd_Send"), Qt::LeftButton);
        });
        h.action("mnu_Deploy")->trigger();
        QCOMPARE(h.prompter.takePrompts(), QStringList{warning(msg::kFilesSent).arg(3) + u'\n' +
                                                       QString::fromUtf8(msg::kNoticeAskForUrl)});
        const QString key =
            QStringLiteral("ftp://%1@127.0.0.1:%2").arg(FtpServer::user()).arg(ftp.port());
        QCOMPARE(secrets.read(key).value(), password);
        for (const QString& file : {QStringLiteral("site.qph"), QStringLiteral("site.qpt")})
            QVERIFY2(!fixture::readBytes(site_->folder() + file).contains(password.toUtf8()),
                     qPrintable(file));
        QVERIFY(!fixture::readBytes(h.settingsDir.filePath(QStringLiteral("settings.ini")))
                     .contains(password.toUtf8()));

        // The next dialog has it filled in; unticking the box forgets it.
        QString shown;
        whenDialogUp(h, [&](DeployDialog* d) {
            shown = d->password();
            field<QCheckBox>(d, "chk_SavePassword")->setChecked(false);
            QTest::mouseClick(field<QPushButton>(d, "cmd_Send"), Qt::LeftButton);
        });
        h.action("mnu_Deploy")->trigger();
        QCOMPARE(shown, password);
        QCOMPARE(h.prompter.takePrompts(), QStringList{warning(msg::kNothingToSend)});
        QCOMPARE(secrets.read(key).value(), QString());
    }

    // Through the window to Apache's mod_dav over https with a private CA and a Digest
    // login: the password goes to the keyring under the WebDAV address, and comes back.
    void webDavTransferThroughTheWindow()
    {
        QVERIFY(KeyringSession::shared());
        KeychainSecretStore secrets;
        TransferHarness h(&secrets);
        openProject(h);
        DavServer dav(site_->serverRoot(), DavServer::Options{DavServer::Kind::Apache, true, true});
        QVERIFY2(dav.start(), qPrintable(dav.log()));
        whenDialogUp(h, [&](DeployDialog* d) {
            field<QRadioButton>(d, "opt_WebDav")->click();
            QVERIFY(!field<QLabel>(d, "lbl_FtpWarning")->isVisible());
            field<QLineEdit>(d, "txt_Host")->setText(QStringLiteral("127.0.0.1"));
            field<QSpinBox>(d, "txt_Port")->setValue(dav.port());
            field<QLineEdit>(d, "txt_User")->setText(DavServer::user());
            field<QLineEdit>(d, "txt_Password")->setText(DavServer::password());
            field<QLineEdit>(d, "txt_CaFile")->setText(dav.caFile());
            field<QLineEdit>(d, "txt_Folder")->setText(QStringLiteral("/www"));
            field<QCheckBox>(d, "chk_SavePassword")->setChecked(true);
            QTest::mouseClick(field<QPushButton>(d, "cmd_Send"), Qt::LeftButton);
        });
        h.action("mnu_Deploy")->trigger();
        QCOMPARE(h.windows.ran, (QStringList{"frm_Deploy", "frm_DeployProgress"}));
        QCOMPARE(h.prompter.takePrompts(), QStringList{warning(msg::kFilesSent).arg(3) + u'\n' +
                                                       QString::fromUtf8(msg::kNoticeAskForUrl)});
        const QString www = site_->serverRoot() + QStringLiteral("/www/");
        for (const char* name : {"index.htm", "qph00000.htm", "qph00001.htm"})
            QCOMPARE(fileBytes(www + QLatin1String(name)), site_->read(QLatin1String(name)));
        QCOMPARE(fileBytes(www + QStringLiteral(".htaccess")), charsetNoticeContent());
        const QString key =
            QStringLiteral("davs://%1@127.0.0.1:%2").arg(DavServer::user()).arg(dav.port());
        QCOMPARE(secrets.read(key).value(), DavServer::password());
        QVERIFY(!fixture::readBytes(site_->folder() + QStringLiteral("site.qpt"))
                     .contains(DavServer::password().toUtf8()));

        // A page changed on the server is sent again; the dialog shows what was entered.
        QVERIFY(overwriteSameSize(www + QStringLiteral("qph00001.htm")));
        TransferSettings shown;
        QString password;
        whenDialogUp(h, [&](DeployDialog* d) {
            shown = d->settings();
            password = d->password();
            QTest::mouseClick(field<QPushButton>(d, "cmd_Send"), Qt::LeftButton);
        });
        h.action("mnu_Deploy")->trigger();
        QCOMPARE(shown.target.method, TransferMethod::WebDav);
        QCOMPARE(shown.target.port, dav.port());
        QCOMPARE(shown.target.caFile, dav.caFile());
        QCOMPARE(password, DavServer::password());
        QCOMPARE(h.prompter.takePrompts(), QStringList{warning(msg::kFilesSent).arg(1)});
        QCOMPARE(fileBytes(www + QStringLiteral("qph00001.htm")),
                 site_->read(QStringLiteral("qph00001.htm")));
    }

    // A broken install without the module: the transfer ends with the reason, having sent nothing.
    void missingModuleIsTheTransfersMessage()
    {
        QTemporaryDir nowhere;
        OnDemandModule module({nowhere.path()});
        OnDemandKeyring keyring(module);
        MainWindowHarness h({}, {}, nullptr, &keyring, onDemandPublishing(module));
        openProject(h);
        whenDialogUp(h, [this](DeployDialog* d) { fillIn(d); });
        h.action("mnu_Deploy")->trigger();
        const QStringList prompts = h.prompter.takePrompts();
        QCOMPARE(prompts.size(), 1);
        QVERIFY2(prompts[0].startsWith(
                     warning(QString::fromUtf8(msg::kOnDemandMissing).section(u'(', 0, 0))),
                 qPrintable(prompts[0]));
        QVERIFY(filesBelow(site_->serverRoot()).isEmpty());
    }

    // The server goes silent after the first file: the progress window stays up and shows
    // that file as done although nothing more comes, and キャンセル on it ends the run long
    // before the stall limit (ten minutes here) would.
    void cancelOnTheProgressWindowEndsASilentRun()
    {
        // Passes everything on; once the first file is confirmed, the server's sessions stop.
        struct Silencing : TransferObserver {
            Silencing(TransferObserver& to, qint64 server) : to(to), server(server) {}
            void started(int f, qint64 b) override { to.started(f, b); }
            void sending(const QString& n) override { to.sending(n); }
            void progressed(int files, qint64 bytes) override
            {
                to.progressed(files, bytes);
                if (files == 1 && !stopped) {
                    stopped = true;
                    signalSessions(server, SIGSTOP);
                }
            }
            bool cancelled() const override { return to.cancelled(); }
            bool trustNewHostKey(const QString& h, const QString& f) override
            {
                return to.trustNewHostKey(h, f);
            }
            TransferObserver& to;
            qint64 server;
            bool stopped = false;
        };
        const qint64 server = server_->processId();
        MainWindowHarness h({}, {}, nullptr, nullptr,
                            [server](const PublishRequest& request, TransferObserver& observer) {
                                PublishRequest slow = request;
                                slow.limits.stallMs = 600000;
                                Silencing silencing(observer, server);
                                return publishSite(slow, silencing);
                            });
        openProject(h);
        h.prompter.queueAnswers({AnswerYes});
        whenDialogUp(h, [this](DeployDialog* d) { fillIn(d); });
        bool shownThroughout = true;
        h.windows.queue("frm_DeployProgress", [&](QWidget* window) {
            auto* files = field<QLabel>(window, "lbl_Files");
            QTRY_COMPARE_WITH_TIMEOUT(files->text(),
                                      QString::fromUtf8(msg::kFilesOfTotal).arg(1).arg(3), 30000);
            // Silent for a while, and the window with its button is there all along.
            for (int i = 0; i < 10; ++i) {
                QTest::qWait(50);
                shownThroughout = shownThroughout && window->isVisible();
            }
            auto* cancel = field<QPushButton>(window, "cmd_Cancel");
            QVERIFY(cancel->isEnabled());
            QTest::mouseClick(cancel, Qt::LeftButton);
            QCOMPARE(field<QLabel>(window, "lbl_File")->text(),
                     QString::fromUtf8(msg::kCancelling));
        });
        h.action("mnu_Deploy")->trigger();
        signalSessions(server, SIGCONT);
        QVERIFY(shownThroughout);
        QCOMPARE(h.windows.ran, (QStringList{"frm_Deploy", "frm_DeployProgress"}));
        const QStringList prompts = h.prompter.takePrompts();
        QCOMPARE(prompts.size(), 2);
        QCOMPARE(prompts[1], warning(msg::kCancelled));
        QCOMPARE(filesBelow(site_->serverRoot()), QStringList{QStringLiteral("qph00000.htm")});
    }

    void cancelInTheDialogSendsNothing()
    {
        TransferHarness h;
        openProject(h);
        whenDialogUp(h, [](DeployDialog* d) {
            QTest::mouseClick(field<QPushButton>(d, "cmd_Cancel"), Qt::LeftButton);
        });
        h.action("mnu_Deploy")->trigger();
        QVERIFY(h.prompter.takePrompts().isEmpty());
        QVERIFY(filesBelow(site_->serverRoot()).isEmpty());
    }
};

QTEST_MAIN(TestDeployWindow)
#include "test_deploy_window.moc"
