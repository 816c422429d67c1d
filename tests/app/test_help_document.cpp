// SPDX-License-Identifier: GPL-3.0-or-later
// The delivered help page, as a browser shows it.
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// A file that cannot be opened gives an empty string, so the first test checks for that before it
// starts searching.
QString helpText()
{
    QFile file(QFINDTESTDATA("../../resources/help.htm"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool isJapanese(QChar c)
{
    return c.unicode() >=
           0x2E80; // kana, ideographs, Japanese punctuation, full- and half-width forms
}

// Tags that start a new block: a line break beside them never shows as a space.
bool isBlockTag(const QString& tag)
{
    // The closing \b keeps short names from matching longer ones: li does not accept a link tag,
    // while the optional slash lets closing tags through.
    static const QRegularExpression block(QStringLiteral(
        "^</?(p|li|ul|ol|h[1-6]|table|tr|td|th|nav|div|pre|br|body|head|html|style|title)\\b"));
    return block.match(tag).hasMatch();
}

// The character a reader sees next to position `i`, stepping over inline tags and spaces;
// a null character where a block starts or ends.
QChar neighbour(const QString& text, qsizetype i, int step)
{
    for (; i >= 0 && i < text.size(); i += step) {
        const QChar c = text.at(i);
        if (c.isSpace())
            continue;
        // Walking forward, a tag is met at its left bracket; walking back, at its right one. The
        // other bracket counts as ordinary text.
        if (c != QLatin1Char(step > 0 ? '<' : '>'))
            return c;
        const qsizetype end =
            step > 0 ? text.indexOf(QLatin1Char('>'), i) : text.lastIndexOf(QLatin1Char('<'), i);
        if (end < 0)
            return {};
        const QString tag = step > 0 ? text.mid(i, end - i + 1) : text.mid(end, i - end + 1);
        if (isBlockTag(tag))
            return {};
        // Jumping to the tag's far bracket lets the loop's own step leave it. For あ, a closing b
        // tag and a newline, the walk back starts on the right bracket, jumps to the left one and
        // then returns あ.
        i = end;
    }
    return {};
}

} // namespace

class HelpDocumentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noLineBreakInsideAJapaneseSentence()
    {
        const QString text = helpText();
        QVERIFY(!text.isEmpty());
        QStringList breaks;
        int line = 1;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) != QLatin1Char('\n'))
                continue;
            ++line;
            const QChar before = neighbour(text, i - 1, -1);
            const QChar after = neighbour(text, i + 1, 1);
            // A null neighbour means a block edge or the end of the text, and beside a Latin
            // letter a space is acceptable, so neither case is reported.
            if (!before.isNull() && !after.isNull() && isJapanese(before) && isJapanese(after))
                breaks << QString::number(line - 1);
        }
        QVERIFY2(breaks.isEmpty(),
                 qPrintable(QStringLiteral("line breaks shown as spaces after lines ") +
                            breaks.join(QStringLiteral(", "))));
    }

    // The image dialog takes these endings; the help names every one of them.
    void namesEveryAcceptedPictureType()
    {
        const QString help = helpText();
        for (const char* suffix : {".png", ".jpg", ".jpeg", ".gif", ".webp", ".svg"})
            QVERIFY2(help.contains(QStringLiteral("<code>%1</code>").arg(QLatin1String(suffix))),
                     suffix);
    }

    void namesWhereTheInstalledFilesAre()
    {
        const QString text = helpText();
        for (const char* path :
             {"/usr/share/pokopehtml/README.TXT", "/usr/share/pokopehtml/help.htm",
              "/usr/share/pokopehtml/q_pkphtm.qpa"})
            QVERIFY2(text.contains(QLatin1String(path)), path);
    }

    void everyLinkInThePageLeadsSomewhere()
    {
        const QString text = helpText();
        // Ids are gathered in a pass of their own so that a link may point to a target further
        // down the page.
        QSet<QString> ids;
        for (const auto& m :
             QRegularExpression(QStringLiteral("id=\"([^\"]+)\"")).globalMatch(text))
            ids.insert(m.captured(1));
        QStringList broken;
        for (const auto& m :
             QRegularExpression(QStringLiteral("href=\"#([^\"]+)\"")).globalMatch(text)) {
            if (!ids.contains(m.captured(1)))
                broken << m.captured(1);
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral(", "))));
    }
};

QTEST_GUILESS_MAIN(HelpDocumentTest)
#include "test_help_document.moc"
