// SPDX-License-Identifier: GPL-3.0-or-later
// The written pages as a real browser reads them: it guesses the encoding of a page that
// declares none, and a guess of windows-1252 turns every Japanese title into mojibake.
#include "index_page.h"
#include "page_file.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace pkp;

namespace {

// The page's DOM as the browser built it, UTF-8; empty when the browser gave nothing.
QString renderedDom(const QString& browser, const QString& file, const QString& profile)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments = {QStringLiteral("--headless"), QStringLiteral("--disable-gpu"),
                             QStringLiteral("--user-data-dir=") + profile,
                             QStringLiteral("--dump-dom"), QUrl::fromLocalFile(file).toString()};
    // The browser's sandbox refuses to start as root, and only then is it left out.
    if (::geteuid() == 0)
        arguments.prepend(QStringLiteral("--no-sandbox"));
    process.start(browser, arguments);
    // A guard against a browser that hangs, not a measure of its speed.
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestBrowserReading : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void titlesReadAsJapanese_data();
    void titlesReadAsJapanese();

private:
    QString browser_;
};

void TestBrowserReading::initTestCase()
{
    browser_ = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (browser_.isEmpty())
        QSKIP("chromium is not installed");
}

void TestBrowserReading::titlesReadAsJapanese_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString diary =
        QStringLiteral("今日は天気が良かったので、近所の公園まで散歩に出かけました。\n");
    QTest::newRow("taka of Takahashi in the title") << QStringLiteral("髙橋の日記") << diary;
    QTest::newRow("characters of the IBM rows in the text")
        << QStringLiteral("散歩の日記です")
        << diary + QString::fromUtf16(u"\uFA11\u3055\u3093\u3068\u2170\u301C\u2179\u3068\u7E8A");
    QTest::newRow("NEC special characters") << QStringLiteral("①番の㈱です") << diary;
    QTest::newRow("kana and kanji") << QStringLiteral("旅行の日記です") << diary;
    QTest::newRow("half-width katakana")
        << QStringLiteral("散歩の日記です") << diary + QStringLiteral("ﾆｯｷです");
}

void TestBrowserReading::titlesReadAsJapanese()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    MainPageState state;
    state.mainTitle = title;
    state.pages = {{title, QStringLiteral("qph00000.htm"), 1}};
    QVERIFY(writeIndexPage(folder, state).ok());
    QVERIFY(writePageFile(folder, QStringLiteral("qph00000.htm"), title, 1, text).ok());
    const QString profile = dir.filePath(QStringLiteral("profile"));

    const QString index = renderedDom(browser_, folder + QStringLiteral("index.htm"), profile);
    QVERIFY2(index.contains(QStringLiteral("<title>\n") + title), qPrintable(index));
    const QString page = renderedDom(browser_, folder + QStringLiteral("qph00000.htm"), profile);
    QVERIFY2(page.contains(QStringLiteral("<title>\n") + title), qPrintable(page));
    // The wave dash comes back as the code page's own full-width tilde.
    QString shown = text;
    shown.replace(QChar(0x301C), QChar(0xFF5E));
    QVERIFY2(page.contains(shown), qPrintable(page));
}

QTEST_GUILESS_MAIN(TestBrowserReading)
#include "test_browser_reading.moc"
