// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup_rules.h"

#include "app_version.h"
#include "prompter.h"
#include "site_messages.h"

#include <QDir>
#include <QFileInfo>

namespace pkp {

CommandLineFile projectFromCommandLine(const QString& text)
{
    CommandLineFile result;
    if (text.isEmpty())
        return result;
    result.given = true;
    QString name = text;
    // Drops the first and last character, so that "a.qph" typed in quotes becomes the bare name.
    if (name.startsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    // The shortest plain name is five characters, as "a.qph"; ".qph" alone is refused. `given` is
    // already true here, and with no path it tells projectToOpenAtStart() to warn.
    if (text.size() < 5 || !name.right(4).toLower().endsWith(QStringLiteral(".qph")))
        return result;
    result.path = QDir::cleanPath(QDir::current().absoluteFilePath(name));
    return result;
}

std::optional<QString> projectToOpenAtStart(const QString& commandLineText, Prompter& prompter)
{
    const CommandLineFile named = projectFromCommandLine(commandLineText);
    if (named.given && !named.path)
        prompter.showWarning(QString::fromUtf8(msg::kBadFileName));
    return named.path;
}

QString aboutTitle()
{
    // Two fixed decimals hide what widening adds: 1.24f becomes about 1.24000001 and still shows
    // as "1.24".
    return QString::fromUtf8(msg::kAboutLead) + QString::number(double(kAppVersion), 'f', 2);
}

} // namespace pkp
