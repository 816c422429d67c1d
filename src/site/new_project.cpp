#include "new_project.h"

#include "maintenance.h"
#include "project_database.h"
#include "site_messages.h"

#include <QDir>
#include <QFile>

namespace pkp {

namespace {

constexpr QLatin1StringView kProjectSuffix(".qph");

} // namespace

Result<void> checkNewProjectName(const QString& path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.size() <= kProjectSuffix.size() || !name.endsWith(kProjectSuffix, Qt::CaseInsensitive))
        return failure(QString::fromUtf8(msg::kNotAProjectName));
    return {};
}

Result<void> checkFolderHasNoProject(const QString& folder)
{
    // Name filters ignore letter case; hidden files are not listed.
    const QDir dir(folder);
    if (!dir.exists() || !dir.entryList({QStringLiteral("*.qph")}, QDir::Files).isEmpty())
        return failure(QString::fromUtf8(msg::kFolderHasProject));
    return {};
}

Result<void> copyTemplateTo(const QString& templatePath, const QString& path)
{
    const QString staged = path + QStringLiteral("#newqphfiletemp#");
    QFile::remove(staged);
    Result<void> copied = copyTemplate(templatePath, staged);
    if (copied)
        copied = replaceFile(staged, path);
    if (!copied)
        QFile::remove(staged);
    return copied;
}

Result<void> openNewProject(ProjectDatabase& database, const QString& path, const QString& folder)
{
    Result<void> opened = database.open(path, ProjectDatabase::Check::TablesOnly);
    if (opened)
        opened = database.addMainRecord(path, folder, 0);
    if (!opened) {
        database.close();
        QFile::remove(path);
    }
    return opened;
}

} // namespace pkp
