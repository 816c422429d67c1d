// SPDX-License-Identifier: GPL-3.0-or-later
// A generated site of realistic pages, written with the phone and code page settings on, as
// visitors' browsers show it: on a 390 px phone every text and link is 12 px or more on screen
// and nothing scrolls sideways; from disk and from a host that names no character set, Chromium
// and Firefox read every page as Shift_JIS; at 1,280 px each page looks exactly as without them.
#include "browser_driver.h"
#include "index_page.h"
#include "page_file.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace pkp;
using namespace pkp::test;

namespace {

constexpr int kPages = 60;
const PageHead kReadable{true, true, false};

const QStringList kHiragana = {QStringLiteral("きょうは"),     QStringLiteral("とても"),
                               QStringLiteral("たのしかった"), QStringLiteral("ですね"),
                               QStringLiteral("あしたも"),     QStringLiteral("がんばります")};
const QStringList kKanji = {QStringLiteral("日記"), QStringLiteral("散歩"), QStringLiteral("写真"),
                            QStringLiteral("旅行"), QStringLiteral("料理"), QStringLiteral("天気"),
                            QStringLiteral("近所"), QStringLiteral("公園"), QStringLiteral("趣味")};
const QStringList kKatakana = {QStringLiteral("ｶﾞｲﾄﾞ"), QStringLiteral("ﾒﾓ"),
                               QStringLiteral("ｺﾚｸｼｮﾝ"), QStringLiteral("ﾘﾝｸ"),
                               QStringLiteral("ﾆｯｷ")};

struct SitePage {
    PageRow row;
    QString text;
    QString firstLine; // what the browser must show as typed
};

// A short note in half-width katakana, as typed on an old keyboard: the bytes that encoding
// detectors most often take for windows-1252.
SitePage makeNote(int i)
{
    const QString title = QStringLiteral("ﾒﾓ %1").arg(i);
    const QString firstLine = QStringLiteral("ｷｮｳﾊ ｲｿｶﾞｼｶｯﾀ.");
    const QString text = firstLine + QStringLiteral("\nﾏﾀ ｱｼﾀ ｶｷﾏｽ. (%1)\n").arg(i);
    return {{title, pageFileName(i), 1}, text, firstLine};
}

// A page as people write them: half-width katakana at the top, prose, links, emphasis, and now
// and then a line of 2,000 characters without a break.
SitePage makePage(int i, QRandomGenerator& random)
{
    if (i % 7 == 6)
        return makeNote(i);
    auto pick = [&random](const QStringList& words) {
        return words[int(random.bounded(quint32(words.size())))];
    };
    const QString title = (i % 3 == 0 ? pick(kKatakana) + QStringLiteral(" ") : QString()) +
                          pick(kKanji) + pick(kHiragana) + QStringLiteral(" その%1").arg(i);
    const QString firstLine = pick(kKatakana) + pick(kKatakana) + QStringLiteral("の") +
                              pick(kKanji) + QStringLiteral("です。");
    QString text = firstLine + u'\n';
    const int paragraphs = 2 + int(random.bounded(6u));
    for (int p = 0; p < paragraphs; ++p) {
        QString line;
        while (line.size() < 40 + int(random.bounded(120u)))
            line += pick(kKanji) + pick(kHiragana) + (random.bounded(4u) == 0 ? u'。' : u'、');
        text += line + u'\n';
    }
    if (i % 4 == 1)
        text += QStringLiteral("<b>") + pick(kKanji) +
                QStringLiteral("</b>と<font COLOR=\"#FF0000\">") + pick(kKatakana) +
                QStringLiteral("</font>\n<center><p><hr width=\"100%\"></p></center>\n");
    if (i % 5 == 2) {
        for (int link = 0; link < 120; ++link)
            text += QStringLiteral("<a href=\"http://example.jp/%1/%2.htm\">%3%2</a>\n")
                        .arg(i)
                        .arg(link)
                        .arg(pick(kKanji));
    }
    switch (i % 6) {
    case 3: // a long address
        text += QStringLiteral("http://example.jp/") + QStringLiteral("abcdefghij").repeated(198) +
                u'\n';
        break;
    case 4: // kanji without a break
        text += QStringLiteral("長").repeated(2000) + u'\n';
        break;
    case 5: // letters and digits typed without a space
        text += QStringLiteral("0123456789").repeated(200) + u'\n';
        break;
    default:
        break;
    }
    return {{title, pageFileName(i), i % 7 + 1}, text, firstLine};
}

struct Corpus {
    QString mainTitle = QStringLiteral("ﾎｰﾑﾍﾟｰｼﾞ わたしの日記帳");
    std::vector<SitePage> pages;

    Corpus()
    {
        QRandomGenerator random(2027);
        for (int i = 0; i < kPages; ++i)
            pages.push_back(makePage(i, random));
    }

    bool writeInto(const QString& folder, const PageHead& head) const
    {
        std::vector<PageRow> rows;
        for (const SitePage& page : pages) {
            rows.push_back(page.row);
            if (!writePageFile(folder, page.row.fileName, page.row.title, page.row.color, page.text,
                               head))
                return false;
        }
        MainPageState fields;
        fields.mainTitle = mainTitle;
        fields.editLinkPosition = 1;
        fields.backName = QStringLiteral("もどる");
        fields.backUrl = QStringLiteral("http://example.jp/");
        return writeIndexPage(folder, fields, rows, head).ok();
    }
};

QString jsString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// What the page shows, measured in the browser: sizes on screen are CSS pixels times the zoom.
QString measureScript(const QString& shown)
{
    return QStringLiteral(
               "(() => {"
               " const scale = window.visualViewport ? visualViewport.scale : 1;"
               " let text = 1e9, link = 1e9;"
               " const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);"
               " while (walk.nextNode()) {"
               "  const node = walk.currentNode;"
               "  if (!node.textContent.trim()) continue;"
               "  const size = parseFloat(getComputedStyle(node.parentElement).fontSize);"
               "  text = Math.min(text, size);"
               "  if (node.parentElement.closest('a')) link = Math.min(link, size);"
               " }"
               " const wide = Math.max(document.documentElement.scrollWidth,"
               "                       document.body.scrollWidth);"
               " return JSON.stringify({charset: document.characterSet, title: document.title,"
               "  shown: document.body.textContent.includes(%1), text: text * scale,"
               "  link: link * scale, wide: wide * scale, high: document.body.scrollHeight});"
               "})()")
        .arg(jsString(shown));
}

// Python's own file server: as it comes, it sends text/html for .htm and names no character
// set; told to, it names Shift_JIS as a host set up for the site would.
const char* const kHostScript =
    "import functools, http.server, sys\n"
    "handler = http.server.SimpleHTTPRequestHandler\n"
    "if sys.argv[2] == 'sjis':\n"
    "    handler.extensions_map = {**handler.extensions_map,\n"
    "                              '.htm': 'text/html; charset=Shift_JIS'}\n"
    "http.server.test(HandlerClass=functools.partial(handler, directory=sys.argv[1]),\n"
    "                 port=0, bind='127.0.0.1')\n";

class PlainHost {
public:
    bool start(const QString& folder, bool namesShiftJis = false)
    {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-u"), QStringLiteral("-c"),
                        QString::fromLatin1(kHostScript), folder,
                        namesShiftJis ? QStringLiteral("sjis") : QStringLiteral("none")});
        static const QRegularExpression serving(QStringLiteral("port (\\d+)"));
        QByteArray seen;
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        guard.start(30000);
        while (guard.isActive() && process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(100);
            seen += process_.readAll();
            const QRegularExpressionMatch found = serving.match(QString::fromLatin1(seen));
            if (found.hasMatch()) {
                port_ = found.captured(1).toInt();
                return true;
            }
        }
        return false;
    }
    ~PlainHost()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    QString url(const QString& name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(port_).arg(name);
    }

private:
    QProcess process_;
    int port_ = 0;
};

} // namespace

class TestSiteInBrowsers : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    Corpus corpus_;
    QString on_;  // the site with the two settings on
    QString off_; // the same site as the program always wrote it
    QString chromium_;
    QString firefox_;

    // Every file of the site: index.htm first, then the pages, with what each must show.
    QList<std::pair<QString, SitePage>> files() const
    {
        QList<std::pair<QString, SitePage>> all;
        SitePage index;
        index.row.title = corpus_.mainTitle;
        index.firstLine = corpus_.pages.back().row.title;
        all.append({QStringLiteral("index.htm"), index});
        for (const SitePage& page : corpus_.pages)
            all.append({page.row.fileName, page});
        return all;
    }

    std::unique_ptr<BrowserDriver> startBrowser(BrowserDriver::Kind kind, const QString& name)
    {
        const QString program = kind == BrowserDriver::Kind::Chromium ? chromium_ : firefox_;
        auto browser = std::make_unique<BrowserDriver>(
            kind, program, dir_.filePath(QStringLiteral("profile-") + name));
        QString error;
        if (!browser->start(&error)) {
            qWarning("%s", qPrintable(error));
            return nullptr;
        }
        return browser;
    }

private Q_SLOTS:
    void initTestCase()
    {
        chromium_ = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        firefox_ = QStandardPaths::findExecutable(QStringLiteral("firefox-esr"));
        if (firefox_.isEmpty())
            firefox_ = QStandardPaths::findExecutable(QStringLiteral("firefox"));
        if (chromium_.isEmpty() || firefox_.isEmpty())
            QSKIP("chromium and firefox-esr are needed");
        on_ = dir_.filePath(QStringLiteral("on/"));
        off_ = dir_.filePath(QStringLiteral("off/"));
        QVERIFY(QDir().mkpath(on_) && QDir().mkpath(off_));
        QVERIFY(corpus_.writeInto(on_, kReadable));
        QVERIFY(corpus_.writeInto(off_, {}));
    }

    void readAsShiftJisEverywhere_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("fromHost");
        QTest::newRow("chromium, phone, from disk") << int(BrowserDriver::Kind::Chromium) << false;
        QTest::newRow("chromium, phone, host without charset")
            << int(BrowserDriver::Kind::Chromium) << true;
        QTest::newRow("firefox, from disk") << int(BrowserDriver::Kind::Firefox) << false;
        QTest::newRow("firefox, host without charset") << int(BrowserDriver::Kind::Firefox) << true;
    }
    void readAsShiftJisEverywhere()
    {
        QFETCH(int, kind);
        QFETCH(bool, fromHost);
        const auto browserKind = BrowserDriver::Kind(kind);
        const bool phone = browserKind == BrowserDriver::Kind::Chromium;
        PlainHost host;
        if (fromHost)
            QVERIFY(host.start(on_));
        auto browser = startBrowser(browserKind, QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(browser);
        if (phone)
            QVERIFY(browser->emulate(390, 844, true));

        for (const auto& [name, page] : files()) {
            const QString url =
                fromHost ? host.url(name) : QUrl::fromLocalFile(on_ + name).toString();
            QVERIFY2(browser->open(url), qPrintable(name + u' ' + browser->log()));
            const QJsonObject seen =
                QJsonDocument::fromJson(browser->evaluate(measureScript(page.firstLine)).toUtf8())
                    .object();
            const QString what =
                name + QStringLiteral(": ") +
                QString::fromUtf8(QJsonDocument(seen).toJson(QJsonDocument::Compact));
            QVERIFY2(seen.value("charset").toString() == QLatin1String("Shift_JIS"),
                     qPrintable(what));
            QVERIFY2(seen.value("title").toString() == page.row.title, qPrintable(what));
            QVERIFY2(seen.value("shown").toBool(), qPrintable(what));
            if (!phone)
                continue;
            QVERIFY2(seen.value("text").toDouble() >= 12, qPrintable(what));
            QVERIFY2(seen.value("link").toDouble() >= 12, qPrintable(what));
            QVERIFY2(seen.value("wide").toDouble() <= 390.5, qPrintable(what));
        }
    }

    // A desktop window shows each page pixel for pixel as the site without the lines, both read
    // from a host that names Shift_JIS, so that no guess of the browser's plays a part.
    void desktopSeesNoDifference()
    {
        PlainHost host;
        QVERIFY(host.start(dir_.path(), true));
        auto browser = startBrowser(BrowserDriver::Kind::Chromium, QStringLiteral("desktop"));
        QVERIFY(browser);
        QVERIFY(browser->emulate(1280, 800, false));
        for (const auto& [name, page] : files()) {
            QList<QByteArray> shots; // the same pixels encode to the same bytes
            QStringList measured;
            for (const QString& folder : {QStringLiteral("off/"), QStringLiteral("on/")}) {
                QVERIFY(browser->open(host.url(folder + name)));
                shots << browser->screenshot();
                QJsonObject seen = QJsonDocument::fromJson(
                                       browser->evaluate(measureScript(page.firstLine)).toUtf8())
                                       .object();
                measured << QString::fromUtf8(QJsonDocument(seen).toJson(QJsonDocument::Compact));
            }
            QVERIFY2(!shots[0].isEmpty(), qPrintable(name));
            QVERIFY2(shots[0] == shots[1], qPrintable(name));
            QVERIFY2(measured[0] == measured[1], qPrintable(name + u' ' + measured.join(u' ')));
        }
    }
};

QTEST_GUILESS_MAIN(TestSiteInBrowsers)
#include "test_site_in_browsers.moc"
