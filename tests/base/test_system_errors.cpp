// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_errors.h"

#include <QTest>

#include <cerrno>

using namespace pkp;

// Checks the Japanese texts for system errors along two paths: from an error number straight to
// its text, and from a message that already holds the system's words to the same message with
// those words replaced. Two tables fix the expected wording, and the last test runs a whole range
// of numbers through both paths and requires them to agree.
class TestSystemErrors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numbers_data();
    void numbers();
    void textsAsQtGivesThem_data();
    void textsAsQtGivesThem();
    void everyNumberReadsAsJapanese();
};

void TestSystemErrors::numbers_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("name too long") << ENAMETOOLONG << QStringLiteral("ファイル名が長すぎます");
    QTest::newRow("no space") << ENOSPC << QStringLiteral("ディスクの空き容量が足りません");
    QTest::newRow("read-only") << EROFS << QStringLiteral("読み取り専用の場所には書き込めません");
    QTest::newRow("permission") << EACCES << QStringLiteral("アクセスが拒否されました");
    QTest::newRow("not permitted") << EPERM << QStringLiteral("この操作は許可されていません");
    QTest::newRow("not found") << ENOENT
                               << QStringLiteral("ファイルまたはフォルダが見つかりません");
    QTest::newRow("exists") << EEXIST << QStringLiteral("同じ名前のファイルが既にあります");
    QTest::newRow("I/O") << EIO << QStringLiteral("ディスクの読み書きに失敗しました");
    // A number without a text of its own still gives a full sentence, with the number in it so
    // that it can be looked up.
    QTest::newRow("unknown number")
        << 100000 << QStringLiteral("システムエラーが発生しました（エラー番号 100000）");
}

void TestSystemErrors::numbers()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(systemErrorText(number), text);
}

void TestSystemErrors::textsAsQtGivesThem_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("shown");
    QTest::newRow("name too long")
        << qt_error_string(ENAMETOOLONG) << QStringLiteral("ファイル名が長すぎます");
    // The system's words are replaced in place, and what stands before them stays as it was.
    QTest::newRow("inside a sentence")
        << QStringLiteral("Cannot open a.htm: ") + qt_error_string(EROFS)
        << QStringLiteral("Cannot open a.htm: 読み取り専用の場所には書き込めません");
    QTest::newRow("not a directory is not is a directory")
        << qt_error_string(ENOTDIR) << QStringLiteral("パスの途中にフォルダではないものがあります");
    // These words come from Qt and belong to no error number, so qt_error_string cannot supply
    // them for this row.
    QTest::newRow("Qt's own words for a folder") << QStringLiteral("Filename refers to a directory")
                                                 << QStringLiteral("同じ名前のフォルダがあります");
    QTest::newRow("already Japanese")
        << QStringLiteral("ファイルに書き込めません") << QStringLiteral("ファイルに書き込めません");
    QTest::newRow("empty") << QString() << QString();
}

void TestSystemErrors::textsAsQtGivesThem()
{
    QFETCH(QString, given);
    QFETCH(QString, shown);
    QCOMPARE(japaneseSystemError(given), shown);
}

void TestSystemErrors::everyNumberReadsAsJapanese()
{
    // No word of the C library's English survives, for any number it knows.
    for (int number = 1; number <= 133; ++number) {
        const QString shown = japaneseSystemError(qt_error_string(number));
        // This is true only when every character is ASCII, and also for an empty text, which has
        // no character to fail the test.
        const bool ascii =
            std::all_of(shown.begin(), shown.end(), [](QChar c) { return c.unicode() < 0x80; });
        QVERIFY2(!ascii || shown.isEmpty(), qPrintable(QString::number(number) + shown));
        // This is the stricter check: a text translated in part passes the one above but differs
        // from the full sentence for the number.
        QVERIFY2(shown == systemErrorText(number), qPrintable(QString::number(number) + shown));
    }
}

QTEST_GUILESS_MAIN(TestSystemErrors)
#include "test_system_errors.moc"
