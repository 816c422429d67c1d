// SPDX-License-Identifier: GPL-3.0-or-later
#include "new_project.h"

#include "maintenance.h"
#include "project_database.h"
#include "prompter.h"
#include "site_messages.h"
#include "site_settings.h"
#include "staged_file.h"
#include "system_errors.h"
#include "text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pkp {

namespace {

constexpr QLatin1StringView kProjectSuffix(".qph");

// Each check that refuses tells why; nothing is on disk yet.
bool passesNewProjectChecks(Prompter& prompter, const QString& path, const QString& folder)
{
    if (const Result<void> named = checkNewProjectName(path); !named) {
        prompter.showWarning(named.error());
        return false;
    }
    if (const Result<void> free = checkFolderHasNoProject(folder); !free) {
        prompter.showWarning(free.error());
        prompter.showWarning(text(msg::kAbortOtherFolder));
        return false;
    }
    // Files the new site would write over, made by hand or by another program: only on Yes.
    const QStringList existing = siteFilesIn(folder);
    return existing.isEmpty() ||
           prompter.askYesNoDefaultNo(replaceSiteFilesQuestion(existing)) == AnswerYes;
}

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

QStringList siteFilesIn(const QString& folder)
{
    const QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("index.htm")}, QDir::Files);
    names += dir.entryList({QStringLiteral("qph?????.htm")}, QDir::Files, QDir::Name);
    return names;
}

QString replaceSiteFilesQuestion(const QStringList& names)
{
    constexpr qsizetype kNamed = 5;
    QString listed = names.mid(0, kNamed).join(text(msg::kFileNameSeparator));
    if (names.size() > kNamed)
        listed += text(msg::kMoreFilesLead) + QString::number(names.size() - kNamed) +
                  text(msg::kMoreFilesTail);
    return text(msg::kReplaceSiteLead) + listed + text(msg::kReplaceSiteTail);
}

Result<void> copyTemplateTo(const QString& templatePath, const QString& path)
{
    if (!QFileInfo(templatePath).isFile())
        return failure(systemErrorText(ENOENT));
    // Under a staged file's name, so that a run killed meanwhile leaves nothing the next
    // opening in this folder does not sweep away.
    StagedFile staged;
    Result<void> copied = staged.create(newProjectTempStem(path));
    if (copied)
        copied = copyTemplateInto(templatePath, staged);
    if (copied) {
        // An installed template may be read-only; its copy is a project to be written.
        QFile::setPermissions(staged.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ReadGroup | QFile::ReadOther);
        copied = staged.commitOver(path);
    }
    // The system's reason alone, for the caller's parentheses.
    if (!copied && staged.failedErrno() != 0)
        return failure(systemErrorText(staged.failedErrno()));
    return copied;
}

Result<void> openNewProject(ProjectDatabase& database, const QString& path, const QString& folder)
{
    Result<void> opened = database.open(path, ProjectDatabase::Check::TablesOnly);
    if (opened)
        opened = database.addMainRecord(path, folder, 0);
    // A new site has no pages yet: its files carry the head from the first one written.
    if (opened)
        opened = storeSiteHead(database, newProjectHead());
    if (opened)
        opened = storeHeadWritten(database, newProjectHead());
    if (!opened) {
        database.close();
        QFile::remove(path);
    }
    return opened;
}

QString templateIn(const QString& appFolder)
{
    const QString name = QStringLiteral("q_pkphtm.qpa");
    return appFolder.endsWith(QLatin1Char('/')) ? appFolder + name
                                                : appFolder + QLatin1Char('/') + name;
}

LoadedProject emptyProject()
{
    return {}; // a default record: counter 0, scheme 1, centred links
}

bool createProject(ProjectDatabase& database, Prompter& prompter, const QString& templatePath,
                   const QString& path, const std::function<void()>& beforeOpening,
                   const BusyHook& busy)
{
    // The chosen path names the folder; the process's current folder plays no part.
    const QString folder = projectFolderOf(QFileInfo(path).absoluteFilePath());
    if (!passesNewProjectChecks(prompter, path, folder))
        return false;
    // The template is copied before the window is reset, so a failed copy changes nothing.
    if (const Result<void> copied = copyTemplateTo(templatePath, path); !copied) {
        prompter.showWarning(text(msg::kTemplateMissing) + QStringLiteral(" (") + copied.error() +
                             QLatin1Char(')'));
        prompter.showWarning(text(msg::kCheckTemplate));
        return false;
    }
    if (beforeOpening)
        beforeOpening();
    Result<void> opened;
    {
        BusyStep step(busy);
        opened = openNewProject(database, path, folder);
    }
    if (!opened)
        prompter.showWarning(opened.error());
    return opened.ok();
}

} // namespace pkp
