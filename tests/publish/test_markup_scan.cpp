// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup_scan.h"

#include <QTest>

using namespace pkp;

namespace {

// Each reference as "kind:line:value", with "q" for quoted, "a" for an alt beside it and
// "+cut" for the bare words that follow an unquoted value.
QStringList scanned(const QByteArray& page)
{
    // scanMarkup() reports through this vector, and the strings keep its order, so the tests check
    // the order of the references as well.
    std::vector<MarkupRef> refs;
    scanMarkup(page, refs);
    QStringList shown;
    for (const MarkupRef& ref : refs) {
        // The kind is shown as its number, so reordering the enum changes the expected strings.
        // Latin-1 turns each byte into one character, which lets names in any encoding pass
        // through unaltered.
        QString item = QString::number(int(ref.kind)) + u':' + QString::number(ref.line) + u':' +
                       QString::fromLatin1(ref.value);
        if (ref.quoted)
            item += QStringLiteral(" q");
        if (ref.hasAlt)
            item += QStringLiteral(" a");
        if (!ref.cutOff.isEmpty())
            item += QStringLiteral(" +") + QString::fromLatin1(ref.cutOff);
        shown << item;
    }
    return shown;
}

} // namespace

class TestMarkupScan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void references_data();
    void references();
};

// Lines count from 1, and a reference carries the line of its attribute, not that of its tag.
void TestMarkupScan::references_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("expected");
    // Kinds: 0 link, 1 picture, 2 other source, 3 a name to lead to.
    QTest::newRow("link and picture")
        << QByteArray("<a href=\"a.htm\">x</a>\r\n<IMG SRC=b.gif ALT=\"\">")
        << QStringList{"0:1:a.htm q", "1:2:b.gif a"};
    QTest::newRow("single quotes and blanks around =")
        << QByteArray("<a  href = 'a b.htm' >") << QStringList{"0:1:a b.htm q"};
    QTest::newRow("cut at a space")
        << QByteArray("<img src=my photo.jpg>") << QStringList{"1:1:my +photo.jpg"};
    // The bare word follows the value of width, so it must not be taken for the rest of the
    // picture's name.
    QTest::newRow("bare words after a valued attribute are its own")
        << QByteArray("<img src=a.gif width=3 ismap>") << QStringList{"1:1:a.gif"};
    QTest::newRow("a quoted value over lines keeps the attribute's line")
        << QByteArray("<a\n href=\"x\ny.htm\"\n name=n>") << QStringList{"0:2:x\ny.htm q", "3:4:n"};
    QTest::newRow("comments, markers and scripts hold none")
        << QByteArray(
               "<!-- <a href=\"c.htm\"> -->\n<!q_pkphtm s>\n<script>'<img src=s.gif>'</script>\n"
               "<style>a{}</style><a href=d.htm>")
        << QStringList{"0:4:d.htm"};
    QTest::newRow("a source of another tag")
        << QByteArray("<script src=\"j.js\"></script>") << QStringList{"2:1:j.js q"};
    // An id counts on a heading, but the name on the picture gives no reference; only its source
    // does.
    QTest::newRow("ids on any tag, names on links")
        << QByteArray("<h2 id=top>t</h2><a name=\"n\"></a><img name=no src=p.png>")
        << QStringList{"3:1:top", "3:1:n q", "1:1:p.png"};
    QTest::newRow("href of a tag that is no link")
        << QByteArray("<base href=x.htm><p href=y>") << QStringList{};
    QTest::newRow("text that only looks like a tag")
        << QByteArray("a < b and 3<4 </p><a href=ok.htm>") << QStringList{"0:1:ok.htm"};
    // With neither closing quote nor bracket, the value runs to the end of the input and still
    // counts as quoted.
    QTest::newRow("cut off at the end")
        << QByteArray("<a href=\"open.htm") << QStringList{"0:1:open.htm q"};
    // The second byte of the kanji, 4C, is also the ASCII letter L; both bytes must come through
    // as they are.
    QTest::newRow("Shift_JIS name") << QByteArray("<img src=\"\x94\x4c.gif\">")
                                    << QStringList{QString::fromLatin1("1:1:\x94\x4c.gif q")};
}

void TestMarkupScan::references()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, expected);
    QCOMPARE(scanned(page), expected);
}

QTEST_GUILESS_MAIN(TestMarkupScan)
#include "test_markup_scan.moc"
