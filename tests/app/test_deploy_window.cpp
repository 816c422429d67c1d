// SPDX-License-Identifier: GPL-3.0-or-later
#include "charset_messages.h"
#include "charset_notice.h"
#include "deploy_dialog.h"
#include "deploy_messages.h"
#include "deploy_window_messages.h"
#include "keyring_session.h"
#include "main_window_harness.h"
#include "ondemand_messages.h"
#include "ondemand_module.h"
#include "publisher.h"
#include "secret_store.h"
#include "site_fixture.h"
#include "test_servers.h"
#include "web_server.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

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

QString u8(const char* text)
{
    return QString::fromUtf8(text);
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
        QCOMPARE(choices, (QStringList{QStringLiteral("SFTP"), QStringLiteral("FTPS"),
                                       QStringLiteral("FTP")}));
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
        QCOMPARE(prompts[1], warning(msg::kFilesSent).arg(3));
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
                     QString::fromUtf8(msg::kSkippedOutside).arg(QStringLiteral("qph00001.htm")));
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
        QCOMPARE(h.prompter.takePrompts(), QStringList{warning(msg::kFilesSent).arg(3)});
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
