/*
 * Turns the command-line text into an absolute project path, keeping "nothing given" apart from
 * "given but not a .qph name", and builds the about title.
 */
#include "startup_rules.h"

#include "app_messages.h"
#include "app_version.h"
#include "text.h"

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
    if (name.startsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    if (text.size() < 5 || !name.right(4).toLower().endsWith(QStringLiteral(".qph")))
        return result;
    result.path = QDir::cleanPath(QDir::current().absoluteFilePath(name));
    return result;
}

QString aboutTitle()
{
    // Two decimals are kept even when zero: 1.5 gives "1.50".
    return text(msg::kAboutLead) + QString::number(double(kAppVersion), 'f', 2);
}

} // namespace pkp
