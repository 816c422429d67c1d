// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup_fragments.h"

#include "html_attributes.h"
#include "picture_import.h"
#include "text_rules.h"

namespace pkp {

// Turns typed values into short HTML strings and tests typed values before they are used. The
// builders keep no state and put their input through trimSpaces before wrapping it. imageFragment
// takes its alternative text as it stands, which is why ImageDialog runs checkImageName and
// holdsMarkupCharacters before asking for the fragment.
QString linkFragment(const QString& name, const QString& url)
{
    return QStringLiteral("<a href=\"") + trimSpaces(url) + QStringLiteral("\">") +
           trimSpaces(name) + QStringLiteral("</a>");
}

// With no effect on, the trimmed word comes back bare; WordDialog keeps its button disabled in
// that case.
QString emphasisFragment(const QString& word, const Emphasis& emphasis)
{
    struct Tag {
        bool on;
        const char* open;
        const char* close;
    };
    const Tag tags[] = {{emphasis.bold, "<b>", "</b>"},
                        {emphasis.red, "<font COLOR=\"#FF0000\">", "</font>"},
                        {emphasis.blink, "<blink>", "</blink>"},
                        {emphasis.center, "<center>", "</center>"}};
    QString opening;
    QString closing;
    for (const Tag& tag : tags) {
        if (!tag.on)
            continue;
        opening += QLatin1String(tag.open);
        closing += QLatin1String(tag.close);
    }
    return opening + trimSpaces(word) + closing;
}

QString ruleFragment()
{
    return QStringLiteral("<center><p><hr width=\"100%\"></p></center>");
}

QString imageFragment(const QString& fileName, const QString& alt)
{
    const QString words = trimSpaces(alt);
    // Without words the attribute is left out altogether, not written with an empty value.
    const QString altAttribute =
        words.isEmpty() ? QString() : QStringLiteral(" alt=\"") + words + QLatin1Char('"');
    // No quotes are written around the name here, so any quoting has to come from attributeValue.
    return QStringLiteral("<center><img src=") + attributeValue(trimSpaces(fileName)) +
           altAttribute + QStringLiteral("></center>");
}

QString rubyFragment(const QString& base, const QString& reading)
{
    // Browsers that know ruby hide the brackets; others show the reading in brackets behind the
    // base.
    return QStringLiteral("<ruby>") + trimSpaces(base) + QStringLiteral("<rp>(</rp><rt>") +
           trimSpaces(reading) + QStringLiteral("</rt><rp>)</rp></ruby>");
}

bool holdsMarkupCharacters(const QString& typed)
{
    for (const QChar c : typed) {
        if (c == u'<' || c == u'>' || c == u'&' || c == u'"')
            return true;
    }
    return false;
}

ImageNameCheck checkImageName(const QString& typed)
{
    const QString name = trimSpaces(typed);
    // Four characters are no more than a bare ending: ".gif" is too short, while "a.gif" with five
    // goes on to the type test.
    if (name.size() <= 4)
        return ImageNameCheck::TooShort;
    if (!isPictureFileName(name))
        return ImageNameCheck::NotAPicture;
    return ImageNameCheck::Ok;
}

} // namespace pkp
