// The page text taken out of the real text box the editor uses.
#include "page_text.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

using namespace pkp;

class TestPageText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keepsEveryCharacter_data();
    void keepsEveryCharacter();
    void shiftEnterBreaksTheLine();
};

void TestPageText::keepsEveryCharacter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("taken");
    const auto kept = [](const char* name, const char16_t* text) {
        QTest::newRow(name) << QString::fromUtf16(text) << QString::fromUtf16(text);
    };
    kept("no-break space", u"a\u00A0b");
    kept("only no-break spaces", u"\u00A0\u00A0");
    kept("line separator", u"a\u2028b");
    kept("ideographic space", u"\u3000\u5168\u89D2");
    kept("tab", u"a\tb");
    kept("zero width space and byte order mark", u"a\u200B\uFEFFb");
    kept("object replacement character", u"a\uFFFCb");
    kept("supplementary kanji", u"\U00020BB7\u91CE\u5BB6");
    kept("line breaks, also at the end", u"a\nb\n");
    kept("only line breaks", u"\n\n");
    kept("empty", u"");
    // A paragraph separator breaks the paragraph, as a line break does.
    QTest::newRow("paragraph separator")
        << QString::fromUtf16(u"a\u2029b") << QStringLiteral("a\nb");
}

void TestPageText::keepsEveryCharacter()
{
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    QPlainTextEdit loaded;
    loaded.setPlainText(typed);
    QCOMPARE(boxText(loaded), taken);
    QPlainTextEdit pasted;
    pasted.insertPlainText(typed);
    QCOMPARE(boxText(pasted), taken);
}

void TestPageText::shiftEnterBreaksTheLine()
{
    QPlainTextEdit box;
    breakLinesWithShiftEnter(box);
    QTest::keyClicks(&box, QStringLiteral("ab"));
    QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(&box, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    QTest::keyClicks(&box, QStringLiteral("c"));
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(boxText(box), QStringLiteral("ab\n\nc\n"));
    QCOMPARE(box.document()->blockCount(), 4);
}

QTEST_MAIN(TestPageText)
#include "test_page_text.moc"
