// SPDX-License-Identifier: GPL-3.0-or-later
// The real launcher against a stand-in xdg-open put first on PATH.
#include "browser.h"
#include "project_fixture.h"
#include "scripted_platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>

using namespace pkp;

namespace {

// How long a loaded machine may take to start the stand-in; not a measure of anything.
constexpr int kPatience = 60000;

// The tests compare the whole list, so both lines must come, once each and in this order.
const QStringList kTwoWarnings{
    QStringLiteral("W:拡張子.HTMに関連付けられているブラウザがありません"),
    QStringLiteral("W:ファイルの関連付けを設定して下さい")};

// A folder with a page to open and a stand-in xdg-open, which notes its argument and pid,
// waits until the test lets it go when asked to, and exits with the given code.
struct FakeDesktop {
    // The order of the members matters: page is built from dir, and oldPath is read before the
    // constructor's body changes PATH.
    QTemporaryDir dir;
    QByteArray oldPath = qgetenv("PATH");
    QString page = dir.filePath(QStringLiteral("page.htm"));

    FakeDesktop(int exitCode, bool waits = false, bool installed = true)
    {
        QDir(dir.path()).mkdir(QStringLiteral("bin"));
        fixture::writeBytes(page, "<html></html>\r\n");
        if (installed) {
            // The script looks for the file "go" every 10 milliseconds, so it stays alive until
            // letGo() creates it.
            const QByteArray wait = waits ? "while [ ! -e \"$D/go\" ]; do sleep 0.01; done\n" : "";
            const QString script = bin(QStringLiteral("xdg-open"));
            // The argument is written before the pid, so once started() is true the argument can
            // be read. The pid goes to a temporary name first and is then renamed: the file "pid"
            // is never seen half written.
            fixture::writeBytes(script,
                                "#!/bin/sh\nD='" + dir.path().toUtf8() + "'\n" +
                                    "printf '%s' \"$1\" > \"$D/argument\"\n"
                                    "echo $$ > \"$D/pid.tmp\"; mv \"$D/pid.tmp\" \"$D/pid\"\n" +
                                    wait + "exit " + QByteArray::number(exitCode) + "\n");
            // Without the execute right the search along PATH would pass over the script.
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Without the stand-in, nothing named xdg-open is found at all.
        qputenv("PATH",
                installed ? bin(QString()).toUtf8() + ":" + oldPath : bin(QString()).toUtf8());
    }
    // PATH belongs to the whole process, so it is put back before the next test builds its own
    // desktop.
    ~FakeDesktop() { qputenv("PATH", oldPath); }

    QString bin(const QString& name) const { return dir.filePath(QStringLiteral("bin/") + name); }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    bool started() const { return QFile::exists(file("pid")); }
    void letGo() const { fixture::writeBytes(file("go"), ""); }

    // Gone once the program has reaped it, which is when it has seen the exit code.
    bool launcherGone() const
    {
        // Text that is not a number gives 0, and the check for pid > 0 then keeps kill() from
        // addressing the whole process group.
        const qint64 pid = fixture::readBytes(file("pid")).trimmed().toLongLong();
        // Signal 0 delivers nothing and only asks whether the process exists. One that has ended
        // but has not been waited for still exists, so ESRCH comes only after the reaping.
        return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    }
};

} // namespace

class TestBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exitCodeDecidesTheWarnings_data();
    void exitCodeDecidesTheWarnings();
    void noLauncherAtAllWarnsTwice();
    void missingFileWarnsWithoutLaunching();
    void windowGoesOnWhileTheLauncherRuns();
    void pageGoesToTheServedAddress_data();
    void pageGoesToTheServedAddress();
};

void TestBrowser::exitCodeDecidesTheWarnings_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("prompts");
    QTest::newRow("opened") << 0 << QStringList();
    QTest::newRow("file not found") << 2 << kTwoWarnings;
    QTest::newRow("no program for the type") << 3 << kTwoWarnings;
    QTest::newRow("the desktop's opener failed") << 4 << kTwoWarnings;
}

void TestBrowser::exitCodeDecidesTheWarnings()
{
    QFETCH(int, exitCode);
    QFETCH(QStringList, prompts);
    FakeDesktop desktop(exitCode);
    ScriptedPrompter prompter;
    DesktopLauncher launcher;
    openWithBrowser(prompter, launcher, desktop.dir.path(), QStringLiteral("page.htm"));
    // Both conditions are needed: started() alone would let the test look at the prompts while the
    // exit code is still unknown.
    QTRY_VERIFY_WITH_TIMEOUT(desktop.started() && desktop.launcherGone(), kPatience);
    // Gives a warning still waiting in the event queue the chance to arrive. For exit code 0 this
    // is what makes the empty list meaningful.
    QCoreApplication::processEvents();
    QCOMPARE(prompter.prompts, prompts);
    // The launcher is handed the page's full path, joined correctly although the folder was given
    // without a slash at its end.
    QCOMPARE(fixture::readBytes(desktop.file("argument")), desktop.page.toUtf8());
}

void TestBrowser::noLauncherAtAllWarnsTwice()
{
    FakeDesktop desktop(0, false, false);
    ScriptedPrompter prompter;
    DesktopLauncher launcher;
    // The folder ends in a slash here, unlike in the other tests, so both ways of writing it are
    // used.
    openWithBrowser(prompter, launcher, desktop.dir.path() + QLatin1Char('/'),
                    QStringLiteral("page.htm"));
    QTRY_COMPARE_WITH_TIMEOUT(prompter.prompts, kTwoWarnings, kPatience);
}

void TestBrowser::missingFileWarnsWithoutLaunching()
{
    FakeDesktop desktop(0);
    ScriptedPrompter prompter;
    DesktopLauncher launcher;
    openWithBrowser(prompter, launcher, desktop.dir.path(), QStringLiteral("help.htm"));
    // Compared without waiting: the file is looked for during the call itself, so the warnings are
    // there when it returns.
    QCOMPARE(prompter.prompts, kTwoWarnings);
    QCoreApplication::processEvents();
    // The script would leave its pid file if it had been run.
    QVERIFY(!desktop.started());
}

void TestBrowser::windowGoesOnWhileTheLauncherRuns()
{
    FakeDesktop desktop(3, true);
    ScriptedPrompter prompter;
    DesktopLauncher launcher;
    openWithBrowser(prompter, launcher, desktop.dir.path(), QStringLiteral("page.htm"));
    // The call came back while the launcher still waits; its failure is told when it ends.
    QTRY_VERIFY_WITH_TIMEOUT(desktop.started(), kPatience);
    // The script is running but has not ended, so a warning at this point would have come before
    // its exit code.
    QCOMPARE(prompter.prompts, QStringList());
    desktop.letGo();
    QTRY_COMPARE_WITH_TIMEOUT(prompter.prompts, kTwoWarnings, kPatience);
}

void TestBrowser::pageGoesToTheServedAddress_data()
{
    QTest::addColumn<bool>("asPage");
    QTest::addColumn<QString>("served");
    QTest::addColumn<bool>("opensAddress");
    const QString address = QStringLiteral("http://127.0.0.1:4711/t0ken/page.htm");
    QTest::newRow("a page the server shows") << true << address << true;
    QTest::newRow("a page while the server cannot start") << true << QString() << false;
    QTest::newRow("a document such as the help") << false << address << false;
}

void TestBrowser::pageGoesToTheServedAddress()
{
    QFETCH(bool, asPage);
    QFETCH(QString, served);
    QFETCH(bool, opensAddress);
    FakeDesktop desktop(0);
    ScriptedPrompter prompter;
    QStringList asked;
    // The function notes each question as "folder|file" and answers with the row's address. It
    // refers to asked and served, which are declared before the launcher and so outlive it.
    DesktopLauncher launcher({[&](const QString& folder, const QString& file) {
                                  asked << folder + QLatin1Char('|') + file;
                                  return served;
                              },
                              {}});
    (asPage ? openPageWithBrowser : openWithBrowser)(prompter, launcher, desktop.dir.path(),
                                                     QStringLiteral("page.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(desktop.started() && desktop.launcherGone(), kPatience);
    // The script's argument is the served address in the first row only; in the other two it is
    // the path of the file on disk.
    QCOMPARE(fixture::readBytes(desktop.file("argument")),
             (opensAddress ? served : desktop.page).toUtf8());
    // A page is asked for exactly once, even if the server can't start; a document such as the
    // help must not ask the server at all.
    QCOMPARE(asked, asPage ? QStringList{desktop.dir.path() + QStringLiteral("|page.htm")}
                           : QStringList());
    // Falling back from the server to the file is no failure, so the user is told nothing.
    QCOMPARE(prompter.prompts, QStringList());
}

QTEST_GUILESS_MAIN(TestBrowser)
#include "test_browser.moc"
