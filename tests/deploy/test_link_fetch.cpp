// SPDX-License-Identifier: GPL-3.0-or-later
// Outside links fetched from a real Apache httpd, a socket that never answers, a port nobody
// listens on and a name no host has.
#include "link_fetch.h"
#include "test_servers.h"
#include "web_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace pkp;
using namespace pkp::test;

namespace {

// Fetches links from local servers and checks both what came back, as status and failure, and the
// verdict drawn from it. One web root and one Apache are set up before the tests; the certificate
// test serves the same root through a second server with TLS. The cancel test needs just a silent
// port, and the verdict table hands made-up answers to judgeLink() without any network.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A file that cannot be opened and a short or failed write, where write() returns -1, both
    // give false. The file is closed on return, so its bytes are on disk before a server reads
    // them.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestLinkFetch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void answersAndVerdicts();
    void untrustedCertificateIsNotConfirmed();
    void cancelEndsTheWait();
    void verdicts_data();
    void verdicts();

private:
    // Declared before web_, so it is destroyed after it: the server goes before the folder it
    // serves.
    QTemporaryDir root_;
    std::unique_ptr<WebServer> web_;
};

// Qt Test runs this once before the other tests and skips them if a check in here fails, so they
// can use web_ without testing it.
void TestLinkFetch::initTestCase()
{
    // The servers are on this machine; a proxy of the environment would stand between.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        qunsetenv(name);
    const QString root = root_.path();
    QVERIFY(QDir(root).mkpath(QStringLiteral("broken")));
    QVERIFY(QDir(root).mkpath(QStringLiteral("nohead")));
    QVERIFY(writeFile(root + QStringLiteral("/index.html"), "<p>here</p>"));
    QVERIFY(writeFile(root + QStringLiteral("/nohead/page.html"), "<p>here</p>"));
    // The first redirect leads to a page that exists, the second to one that does not, and the
    // third answers 410 with no new address. The cases below expect the status at the end of the
    // way: 200, 404 and 410.
    QVERIFY(writeFile(root + QStringLiteral("/.htaccess"),
                      "Redirect 301 /moved /index.html\nRedirect 301 /movedaway /nothere.html\n"
                      "Redirect gone /gone\n"));
    // A host whose HEAD is refused while the page itself is served.
    QVERIFY(writeFile(root + QStringLiteral("/nohead/.htaccess"),
                      "<If \"%{REQUEST_METHOD} == 'HEAD'\">\n  Require all denied\n</If>\n"));
    // Apache answers 500 for a folder whose .htaccess it cannot parse, which is what the "broken/"
    // case needs.
    QVERIFY(writeFile(root + QStringLiteral("/broken/.htaccess"), "NoSuchDirective here\n"));
    // The server's workers run as an ordinary account, which must read the files.
    const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                          QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // A folder needs the execute bit to be entered. The empty name in the list below is the root
    // itself, which QTemporaryDir creates for its owner alone.
    const auto enterable =
        readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    for (const char* folder : {"", "/broken", "/nohead"})
        QVERIFY(QFile::setPermissions(root + QLatin1String(folder), enterable));
    for (const char* file : {"/index.html", "/nohead/page.html", "/.htaccess", "/nohead/.htaccess",
                             "/broken/.htaccess"})
        QVERIFY(QFile::setPermissions(root + QLatin1String(file), readable));
    web_ = std::make_unique<WebServer>(root);
    QVERIFY2(web_->start(), qPrintable(web_ ? web_->log() : QString()));
}

// Sends all the addresses in one request and compares each answer with the case at the same index,
// so it also relies on the answers keeping the order of the addresses.
void TestLinkFetch::answersAndVerdicts()
{
    // Both ports are held until the function ends, so that nothing else can take them while the
    // links are fetched.
    const LoopbackPort silent(LoopbackPort::Silent);
    QVERIFY(silent.port() > 0);
    const LoopbackPort closed;
    const int refusedPort = closed.port();

    // A status of 0 goes with the cases where no HTTP answer arrived and the failure tells why.
    struct Case {
        QString url;
        long status;
        LinkAnswer::Failure failure;
        LinkVerdict verdict;
    };
    // A 404, a 410 or an unknown host name counts as missing. A 500, a timeout or a refused
    // connection says nothing about the page and stays unverified. The "nohead" page expects 200
    // although its HEAD is denied, so a refused HEAD must not settle the matter.
    const std::vector<Case> cases = {
        {web_->url(QStringLiteral("index.html")), 200, LinkAnswer::None, LinkVerdict::Fine},
        {web_->url(QStringLiteral("moved")), 200, LinkAnswer::None, LinkVerdict::Fine},
        {web_->url(QStringLiteral("nothere.html")), 404, LinkAnswer::None, LinkVerdict::Missing},
        {web_->url(QStringLiteral("movedaway")), 404, LinkAnswer::None, LinkVerdict::Missing},
        {web_->url(QStringLiteral("gone")), 410, LinkAnswer::None, LinkVerdict::Missing},
        {web_->url(QStringLiteral("broken/")), 500, LinkAnswer::None, LinkVerdict::Unverified},
        {web_->url(QStringLiteral("nohead/page.html")), 200, LinkAnswer::None, LinkVerdict::Fine},
        {QStringLiteral("http://127.0.0.1:%1/").arg(silent.port()), 0, LinkAnswer::TimedOut,
         LinkVerdict::Unverified},
        {QStringLiteral("http://127.0.0.1:%1/").arg(refusedPort), 0, LinkAnswer::Refused,
         LinkVerdict::Unverified},
        {QStringLiteral("http://no-such-host.invalid/"), 0, LinkAnswer::NoHost,
         LinkVerdict::Missing},
    };
    LinkCheckRequest request;
    for (const Case& c : cases)
        request.urls << c.url;
    // Long enough for a loaded machine's own server to answer; the silent socket waits it out.
    request.connectSeconds = 5;
    request.totalSeconds = 5;
    const std::atomic<bool> cancel = false;
    const Result<std::vector<LinkAnswer>> answers = fetchLinks(request, cancel);
    QVERIFY2(answers.ok(), qPrintable(answers.error()));
    // Must come before the loop: QCOMPARE leaves the function on a mismatch, so the index below
    // cannot run past the answers.
    QCOMPARE(answers->size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const LinkAnswer& answer = (*answers)[i];
        // The loop has no row names, so the address and the answer's text go into the message of a
        // failed check.
        const QByteArray where = cases[i].url.toUtf8() + ": " + linkAnswerText(answer).toUtf8();
        QVERIFY2(answer.failure == cases[i].failure, where.constData());
        QVERIFY2(answer.status == cases[i].status, where.constData());
        QVERIFY2(judgeLink(answer) == cases[i].verdict, where.constData());
    }
}

// The request names no authority for the test server's certificate, so the connection fails on it.
// The verdict is unverified and not missing, as the page may well be there.
void TestLinkFetch::untrustedCertificateIsNotConfirmed()
{
    WebServer tls(root_.path(), WebServer::utf8Host(), true);
    QVERIFY2(tls.start(), qPrintable(tls.log()));
    LinkCheckRequest request;
    request.urls << tls.url(QStringLiteral("index.html"));
    const std::atomic<bool> cancel = false;
    const Result<std::vector<LinkAnswer>> answers = fetchLinks(request, cancel);
    QVERIFY(answers.ok());
    QCOMPARE(answers->front().failure, LinkAnswer::Certificate);
    QCOMPARE(judgeLink(answers->front()), LinkVerdict::Unverified);
}

// Six links wait on a port that never answers until a second thread sets the flag after 300 ms.
// Each of them must then report Cancelled, whether or not its own transfer had begun.
void TestLinkFetch::cancelEndsTheWait()
{
    const LoopbackPort silent(LoopbackPort::Silent);
    LinkCheckRequest request;
    for (int i = 0; i < 6; ++i)
        request.urls << QStringLiteral("http://127.0.0.1:%1/%2").arg(silent.port()).arg(i);
    request.totalSeconds = 600; // only the cancel can end it
    std::atomic<bool> cancel = false;
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel = true;
    });
    const Result<std::vector<LinkAnswer>> answers = fetchLinks(request, cancel);
    // Joined before the first check: a failed QVERIFY returns at once, and destroying a thread
    // that is still joinable ends the program. The thread also refers to the local flag.
    canceller.join();
    QVERIFY(answers.ok());
    for (const LinkAnswer& answer : *answers)
        QCOMPARE(answer.failure, LinkAnswer::Cancelled);
}

// The enums travel through the table as int, and verdicts() casts the failure back.
void TestLinkFetch::verdicts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("verdict");
    const int fine = int(LinkVerdict::Fine), missing = int(LinkVerdict::Missing),
              unverified = int(LinkVerdict::Unverified);
    QTest::newRow("204") << 204 << int(LinkAnswer::None) << fine;
    QTest::newRow("403") << 403 << int(LinkAnswer::None) << unverified;
    QTest::newRow("429") << 429 << int(LinkAnswer::None) << unverified;
    QTest::newRow("503") << 503 << int(LinkAnswer::None) << unverified;
    QTest::newRow("410") << 410 << int(LinkAnswer::None) << missing;
    // The failure outweighs the status: a 200 whose transfer then timed out must not pass as fine.
    QTest::newRow("timed out after a status") << 200 << int(LinkAnswer::TimedOut) << unverified;
    QTest::newRow("other failure") << 0 << int(LinkAnswer::Other) << unverified;
}

void TestLinkFetch::verdicts()
{
    QFETCH(int, status);
    QFETCH(int, failure);
    QFETCH(int, verdict);
    QCOMPARE(int(judgeLink({status, LinkAnswer::Failure(failure), {}})), verdict);
}

QTEST_MAIN(TestLinkFetch)
#include "test_link_fetch.moc"
