// SPDX-License-Identifier: GPL-3.0-or-later
#include "incoming_text.h"
#include "page_file.h"
#include "page_preview.h"
#include "project_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;
using Kind = PreviewLink::Kind;

// The page HTML behind the preview, where its links lead, and text coming in from outside.
class TestPagePreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void htmlIsThePageWritersOwn();
    void links_data();
    void links();
    void incomingLineBreaks_data();
    void incomingLineBreaks();
    void colours_data();
    void colours();
};

// The expected value comes from pageFileText, which the page session tests also use for the bytes
// of a saved file, so a preview that builds its HTML in some other way fails here.
void TestPagePreview::htmlIsThePageWritersOwn()
{
    const PageDraft draft{QStringLiteral("  旅  "), QStringLiteral("a\n<b>b</b>"), 4};
    // Saved, the title is trimmed; the preview shows it so.
    QCOMPARE(pagePreviewHtml(draft), pageFileText(QStringLiteral("旅"), 4, draft.text));
}

void TestPagePreview::links_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target"); // "site/" stands for the site folder
    QTest::newRow("page of the site")
        << "qph00001.htm" << int(Kind::SitePage) << "site/qph00001.htm";
    QTest::newRow("index") << "index.htm" << int(Kind::SitePage) << "site/index.htm";
    QTest::newRow("page in a folder, .html")
        << "sub/a.html" << int(Kind::SitePage) << "site/sub/a.html";
    // The part from "#" on is left out of the target, which is a plain file path. An anchor alone,
    // in the next row, gives its bare name instead: "#top" becomes "top".
    QTest::newRow("page with an anchor")
        << "qph00001.htm#top" << int(Kind::SitePage) << "site/qph00001.htm";
    QTest::newRow("anchor") << "#top" << int(Kind::Anchor) << "top";
    // The target is the encoded form of the address, so the blank comes back as "%20".
    QTest::newRow("http") << "http://example.com/a b" << int(Kind::Outside)
                          << "http://example.com/a%20b";
    QTest::newRow("https") << "https://example.com/" << int(Kind::Outside)
                           << "https://example.com/";
    QTest::newRow("mail") << "mailto:me@example.com" << int(Kind::Outside)
                          << "mailto:me@example.com";
    QTest::newRow("missing page") << "qph00009.htm" << int(Kind::Nowhere) << "";
    // links() really writes outside.htm beside the site folder, so this row is refused for where
    // the file lies and not because it is missing.
    QTest::newRow("up and out") << "../outside.htm" << int(Kind::Nowhere) << "";
    QTest::newRow("absolute path") << "/etc/hosts.htm" << int(Kind::Nowhere) << "";
    QTest::newRow("file scheme") << "file:///etc/passwd" << int(Kind::Nowhere) << "";
    QTest::newRow("script") << "javascript:alert(1)" << int(Kind::Nowhere) << "";
    // notes.txt exists in the site folder, so only its ending can be the reason for the refusal.
    QTest::newRow("no page") << "notes.txt" << int(Kind::Nowhere) << "";
    // away.htm has a page's name and sits in the site folder, but it is a link to ../outside.htm.
    // Looking at the name alone would let it through; the link has to be followed to see where it
    // ends.
    QTest::newRow("link pointing out") << "away.htm" << int(Kind::Nowhere) << "";
}

void TestPagePreview::links()
{
    QFETCH(QString, href);
    QFETCH(int, kind);
    QFETCH(QString, target);
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/site/");
    // Creates the site folder on the way to "sub"; the files below need both to exist.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("sub")));
    for (const char* name : {"qph00001.htm", "index.htm", "sub/a.html", "notes.txt"})
        QVERIFY(fixture::writeBytes(folder + QLatin1String(name), "x"));
    QVERIFY(fixture::writeBytes(dir.path() + QStringLiteral("/outside.htm"), "x"));
    QVERIFY(QFile::link(dir.path() + QStringLiteral("/outside.htm"),
                        folder + QStringLiteral("away.htm")));

    const PreviewLink link = previewLinkTarget(folder, QUrl(href));
    QCOMPARE(int(link.kind), kind);
    // mid(5) cuts off "site/", and folder already ends with a slash: "site/sub/a.html" is compared
    // as folder + "sub/a.html". Addresses, anchors and empty targets are compared as they stand.
    QCOMPARE(link.target,
             target.startsWith(QLatin1String("site/")) ? folder + target.mid(5) : target);
}

void TestPagePreview::incomingLineBreaks_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << "a\nb";
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << "a\nb";
    // The pair counts as one break; replacing each character by itself would give "a\n\nb\n\n".
    QTest::newRow("CR LF") << "a\r\nb\r\n"
                           << "a\nb\n";
    QTest::newRow("lone CR") << "a\rb"
                             << "a\nb";
    QTest::newRow("all kinds") << QStringLiteral("1\u20282\r\n3\u20294\r") << "1\n2\n3\n4\n";
    // Only line breaks are changed: a no-break space, an ideographic space and a tab come through
    // as they are.
    QTest::newRow("other blanks stay")
        << QStringLiteral("a\u00a0b\u3000c\td") << QStringLiteral("a\u00a0b\u3000c\td");
}

void TestPagePreview::incomingLineBreaks()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(incomingText(in), out);
}

void TestPagePreview::colours_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("expected"); // text, background, link
    QTest::newRow("scheme 1") << pageFileText(QStringLiteral("t"), 1, QString())
                              << QStringList{"#000000", "#C0C0C0", "#0000EE"};
    QTest::newRow("scheme 6: white links") << pageFileText(QStringLiteral("t"), 6, QString())
                                           << QStringList{"#000000", "#8080C0", "#FFFFFF"};
    QTest::newRow("scheme 7: navy text") << pageFileText(QStringLiteral("t"), 7, QString())
                                         << QStringList{"#000080", "#FFC040", "#0000FF"};
    // Scheme 0 gives the same three colours as the row without any body tag, so they serve as the
    // fallback for whatever a page does not set.
    QTest::newRow("plain body: a browser's own") << pageFileText(QStringLiteral("t"), 0, QString())
                                                 << QStringList{"#000000", "#FFFFFF", "#0000EE"};
    // Both other attributes end in "link", so the name must match as a whole. Names are found in
    // any letter case and values with or without quotes, and the result is in capitals: "#abcdef"
    // becomes "#ABCDEF".
    QTest::newRow("vlink and alink are not the link")
        << QStringLiteral("<BODY VLINK=#123456 alink=\"#654321\" BgColor=#abcdef>")
        << QStringList{"#000000", "#ABCDEF", "#0000EE"};
    // The first body tag counts; one typed into the page text must not change the colours.
    QTest::newRow("a body tag in the text comes later")
        << QStringLiteral("<body text=\"#111111\"><pre><body text=\"#222222\">")
        << QStringList{"#111111", "#FFFFFF", "#0000EE"};
    QTest::newRow("no body") << QStringLiteral("<p>x</p>")
                             << QStringList{"#000000", "#FFFFFF", "#0000EE"};
}

void TestPagePreview::colours()
{
    QFETCH(QString, html);
    QFETCH(QStringList, expected);
    const PageColors colors = pageColorsOf(html);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    QCOMPARE((QStringList{colors.text, colors.background, colors.link}), expected);
}

QTEST_GUILESS_MAIN(TestPagePreview)
#include "test_page_preview.moc"
