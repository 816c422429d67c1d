// SPDX-License-Identifier: GPL-3.0-or-later
#include "curl_messages.h"
#include "deploy_messages.h"

#include <QTest>

#include <curl/curl.h>

using namespace pkp;

// Feeds curlMessage() pairs of a libcurl result code and a server reply code, and compares the
// complete text it returns. The rows show that a reply code decides the message where there is
// one, and that the transport's code counts when the reply is 0.
class TestCurlMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The server's reply is read before what became of the connection after it.
    void serverRepliesComeBeforeTheTransport_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<long>("response");
        QTest::addColumn<QString>("expected");
        const auto m = [](const char* text) {
            return QString::fromUtf8(text) + QStringLiteral(" (a.gif)");
        };
        QTest::newRow("451 at the upload")
            << int(CURLE_PARTIAL_FILE) << 451L << m(msg::kServerCannotWrite);
        // Same libcurl code as the plain drop below; only the reply, 452 against 0, turns a lost
        // connection into a full disk.
        QTest::newRow("452, then the connection closed")
            << int(CURLE_RECV_ERROR) << 452L << m(msg::kNoSpace);
        QTest::newRow("550 to PASV")
            << int(CURLE_FTP_WEIRD_PASV_REPLY) << 550L << m(msg::kPermissionDenied);
        QTest::newRow("a plain drop") << int(CURLE_RECV_ERROR) << 0L << m(msg::kConnectionLost);
        QTest::newRow("upload refused")
            << int(CURLE_UPLOAD_FAILED) << 553L << m(msg::kPermissionDenied);
    }

    void serverRepliesComeBeforeTheTransport()
    {
        QFETCH(int, code);
        QFETCH(long, response);
        QFETCH(QString, expected);
        CurlFailure f;
        f.code = code;
        f.response = response;
        // The comparison is of the whole string, so any of this text in the message would fail the
        // test.
        f.detail = QStringLiteral("English detail");
        f.wasConnected = true;
        QCOMPARE(curlMessage(f, QStringLiteral("a.gif")), expected);
    }
};

QTEST_GUILESS_MAIN(TestCurlMessages)
#include "test_curl_messages.moc"
