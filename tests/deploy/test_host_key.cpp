// SPDX-License-Identifier: GPL-3.0-or-later
#include "host_key.h"

#include <QTest>

using namespace pkp;

namespace {

// An SSH key blob: its type name with a 4-byte length, then the key's bytes.
QByteArray blob(const QByteArray& type, const QByteArray& key)
{
    // The length goes in highest byte first: "ssh-ed25519" has 11 characters, so the shifts give
    // 0, 0, 0 and 11.
    QByteArray b;
    for (int shift : {24, 16, 8, 0})
        b.append(char((type.size() >> shift) & 0xff));
    return b + type + key;
}

} // namespace

// Checks knownHostsLine() row by row against the exact line, its closing line break included. An
// empty expected line means that the input must be refused.
class TestHostKey : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lineNamesTheHostAsOpenSshDoes_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("line");
        const QByteArray ed = blob("ssh-ed25519", QByteArray(32, '\x07'));
        const QByteArray ed64 = ed.toBase64();
        QTest::newRow("usual port")
            << "example.org" << 22 << ed << "example.org ssh-ed25519 " + ed64 + '\n';
        // A port other than 22 puts the host in brackets with the port behind it; at port 22 the
        // bare name stands, for IPv6 too.
        QTest::newRow("other port")
            << "127.0.0.1" << 2299 << ed << "[127.0.0.1]:2299 ssh-ed25519 " + ed64 + '\n';
        QTest::newRow("ipv6 usual port") << "::1" << 22 << ed << "::1 ssh-ed25519 " + ed64 + '\n';
        QTest::newRow("ipv6 other port")
            << "::1" << 2300 << ed << "[::1]:2300 ssh-ed25519 " + ed64 + '\n';
        QTest::newRow("ecdsa") << "h" << 22 << blob("ecdsa-sha2-nistp256", "k")
                               << "h ecdsa-sha2-nistp256 " +
                                      blob("ecdsa-sha2-nistp256", "k").toBase64() + '\n';
        // The length claims 0x50, or 80, bytes of type while two follow. The explicit size 6 is
        // needed because the literal starts with zero bytes.
        QTest::newRow("no type in blob")
            << "h" << 22 << QByteArray("\0\0\0\x50xx", 6) << QByteArray();
        QTest::newRow("short blob") << "h" << 22 << QByteArray("\0\0", 2) << QByteArray();
        QTest::newRow("space in type") << "h" << 22 << blob("a b", "k") << QByteArray();
        // In a known_hosts line a space ends the host field, a line break starts another entry and
        // a comma separates hosts, so such names must yield no line.
        QTest::newRow("host with a space") << "a b" << 22 << ed << QByteArray();
        QTest::newRow("host with a line break") << "a\nb" << 22 << ed << QByteArray();
        QTest::newRow("two hosts") << "a,b" << 2299 << ed << QByteArray();
    }

    void lineNamesTheHostAsOpenSshDoes()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, line);
        QCOMPARE(knownHostsLine(host, port, key), line);
    }
};

QTEST_GUILESS_MAIN(TestHostKey)
#include "test_host_key.moc"
