// SPDX-License-Identifier: GPL-3.0-or-later
// A real browser reading a page through the preview: the served character set leaves it
// nothing to guess, so half-width katakana near the start read as typed.
#include "page_file.h"
#include "preview_server.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

using namespace pkp;

namespace {

QStringList browserArguments(const QString& profile, const QString& address)
{
    QStringList arguments = {QStringLiteral("--headless"),
                             QStringLiteral("--disable-gpu"),
                             QStringLiteral("--disable-quic"),
                             QStringLiteral("--no-first-run"),
                             QStringLiteral("--disable-background-networking"),
                             QStringLiteral("--disable-component-update"),
                             QStringLiteral("--disable-sync"),
                             QStringLiteral("--user-data-dir=") + profile,
                             QStringLiteral("--dump-dom"),
                             address};
    // The browser's sandbox refuses to start as root, and only then is it left out.
    if (::geteuid() == 0)
        arguments.prepend(QStringLiteral("--no-sandbox"));
    return arguments;
}

// The DOM as the browser built it, UTF-8. The server answers on this thread, so the wait
// lets its events run.
QString renderedDom(const QString& browser, const QString& profile, const QString& address)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // A guard against a browser that hangs, not a measure of its speed.
    QTimer::singleShot(180000, &loop, &QEventLoop::quit);
    process.start(browser, browserArguments(profile, address));
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestPreviewBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        browser_ = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (browser_.isEmpty())
            QSKIP("chromium is not installed");
    }

    void pageReadsAsTyped()
    {
        const QString title = QStringLiteral("ｹﾞｽﾄﾌﾞｯｸ");
        const QString text = QStringLiteral("ｱｸｾｽｶｳﾝﾀｰを設置しました。");
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/site/");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writePageFile(folder, QStringLiteral("qph00000.htm"), title, 1, text).ok());
        PreviewServer server;
        const QString address = server.addressOf(folder, QStringLiteral("qph00000.htm"));
        QVERIFY(address.startsWith(QStringLiteral("http://127.0.0.1:")));

        const QString dom = renderedDom(browser_, dir.filePath(QStringLiteral("profile")), address);
        QVERIFY2(dom.contains(QStringLiteral("<title>\n") + title), qPrintable(dom));
        QVERIFY2(dom.contains(text), qPrintable(dom));
    }

    // Opened on the forwarding page, as the desktop's browser is, it reaches the served page.
    void forwardingPageLeadsToThePage()
    {
        const QString title = QStringLiteral("転送先のページ");
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/site/");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writePageFile(folder, QStringLiteral("qph00001.htm"), title, 1, title).ok());
        PreviewServer server;
        const QString forwarding = server.forwardingPageFor(folder, QStringLiteral("qph00001.htm"));
        QVERIFY(!forwarding.isEmpty());

        const QString dom = renderedDom(browser_, dir.filePath(QStringLiteral("profile")),
                                        QUrl::fromLocalFile(forwarding).toString());
        QVERIFY2(dom.contains(QStringLiteral("<title>\n") + title), qPrintable(dom));
    }

private:
    QString browser_;
};

QTEST_GUILESS_MAIN(TestPreviewBrowser)
#include "test_preview_browser.moc"
