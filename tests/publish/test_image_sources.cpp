// SPDX-License-Identifier: GPL-3.0-or-later
#include "image_sources.h"

#include <QTest>

using namespace pkp;

// Runs small HTML fragments through imageSources() and compares the list of image names it
// returns, in page order. The _data slot supplies the rows, and the slot of the same name runs
// once per row. Pages go in as raw bytes and names come out as decoded text.
class TestImageSources : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void imageSourcesAreReadFromEveryTagForm_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("double quotes") << QByteArray("<img src=\"a.gif\">") << QStringList{"a.gif"};
        QTest::newRow("single quotes, capitals")
            << QByteArray("<IMG SRC='b.png' ALT=x>") << QStringList{"b.png"};
        QTest::newRow("unquoted after another attribute")
            << QByteArray("<img alt=\"x\"\r\n src = c.jpg width=3>") << QStringList{"c.jpg"};
        QTest::newRow("srcset before src")
            << QByteArray("<img srcset=\"x.gif 2x\" src=\"d.gif\">") << QStringList{"d.gif"};
        // The src between the tags is plain text, so no.gif must not be listed.
        QTest::newRow("two images, text between")
            << QByteArray("<img src=e.gif>text src=no.gif<img src=f.gif>")
            << QStringList{"e.gif", "f.gif"};
        QTest::newRow("no src") << QByteArray("<img alt=x>") << QStringList{};
        // The name is decoded from Shift_JIS; the last byte of its second kanji, 5E, is also the
        // ASCII caret.
        QTest::newRow("Shift_JIS name") << QByteArray("<img src=\"\x8e\xca\x90\x5e.gif\">")
                                        << QStringList{QString::fromUtf8("写真.gif")};
        // Neither quote nor tag is closed, and the name then runs to the end of the input.
        QTest::newRow("tag never closed") << QByteArray("<img src=\"g.gif") << QStringList{"g.gif"};
    }

    void imageSourcesAreReadFromEveryTagForm()
    {
        QFETCH(QByteArray, page);
        QFETCH(QStringList, expected);
        QCOMPARE(imageSources(page), expected);
    }
};

QTEST_GUILESS_MAIN(TestImageSources)
#include "test_image_sources.moc"
