// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_rules.h"

#include <QTest>

using namespace pkp;

// Checks which texts are accepted for a project and how spaces are trimmed from them. Named rows
// give readable cases, and a sweep over the 65536 code units catches characters the rows do not
// name. The functions under test take a string and return a result, so the tests share no state
// and may run in any order.
class TextRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("plain") << QStringLiteral("私のホームページ") << true;
        QTest::newRow("comma") << QStringLiteral("a,b") << false;
        QTest::newRow("quote") << QStringLiteral("say \"hi\"") << false;
        QTest::newRow("less") << QStringLiteral("a<b") << false;
        QTest::newRow("greater") << QStringLiteral("a>b") << false;
        QTest::newRow("tab") << QStringLiteral("a\tb") << false;
        QTest::newRow("line feed") << QStringLiteral("a\nb") << false;
        QTest::newRow("carriage return") << QStringLiteral("a\rb") << false;
        QTest::newRow("backspace") << QStringLiteral("a\bb") << false;
        QTest::newRow("full-width signs") << QStringLiteral("＜新規＞，＂") << true;
        QTest::newRow("ampersand and apostrophe") << QStringLiteral("Tom & Jerry's") << true;
    }
    void validText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidText(text), valid);
    }
    // The eight refused characters and nothing else, whatever the code unit's low bits.
    void everyCodeUnitAlone()
    {
        // A check that looked at the low byte alone would wrongly refuse U+012C, which shares 0x2C
        // with the comma.
        const QString refused = QStringLiteral(",\"<>\b\t\n\r");
        // The counter is wider than a code unit on purpose: a char16_t would wrap from 0xFFFF to 0
        // and the loop would not end.
        for (char32_t u = 0; u <= 0xFFFF; ++u) {
            const QChar c{char16_t(u)};
            QVERIFY2(isValidText(QString(c)) == !refused.contains(c),
                     qPrintable(QString::number(u, 16)));
        }
    }

    void trimRemovesHalfWidthSpacesOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("both ends") << QStringLiteral("  Top  ") << QStringLiteral("Top");
        QTest::newRow("inner kept") << QStringLiteral(" a b ") << QStringLiteral("a b");
        // QString compares null and empty as equal, so either result passes.
        QTest::newRow("only spaces") << QStringLiteral("   ") << QString();
        QTest::newRow("ideographic space kept")
            << QStringLiteral("\u3000a\u3000") << QStringLiteral("\u3000a\u3000");
        // The tab stays while the space at the other end goes, which a general whitespace trim
        // would not do.
        QTest::newRow("tab kept") << QStringLiteral("\ta ") << QStringLiteral("\ta");
    }
    void trimRemovesHalfWidthSpacesOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(trimSpaces(text), trimmed);
    }
};

QTEST_GUILESS_MAIN(TextRulesTest)
#include "test_text_rules.moc"
