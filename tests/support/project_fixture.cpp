// SPDX-License-Identifier: GPL-3.0-or-later
#include "project_fixture.h"

#include "sqlite_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace fixture {

// Builds throwaway project databases for tests and lets a test alter, restrict or inspect them.
// makeProject copies the template and inserts one t_Main row plus a t_Body row per page. The other
// helpers take a path and open it anew, so the file on disk is the state they share.
// refuseWritesUnless stores a rule in the file itself and installs a hook, through which addFaults
// turns the stored rules into triggers on connections opened later.
QString templatePath()
{
    return QString::fromUtf8(POKOPE_TEMPLATE_PATH);
}

bool makeProject(const QString& path, const ProjectSetup& setup)
{
    // QFile::copy refuses to overwrite, so a leftover from an earlier run has to go first.
    // Removing an absent file fails harmlessly.
    QFile::remove(path);
    if (!QFile::copy(templatePath(), path)) {
        qWarning("cannot copy the template to %s", qPrintable(path));
        return false;
    }
    // The copy inherits the template's permissions; without owner write access a read-only
    // template would make the inserts below fail.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                    QFile::ReadOther);
    pkp::Database db;
    if (!db.openForCreate(path))
        return false;
    const QFileInfo info(path);
    pkp::Statement main(db, "INSERT INTO t_Main (AplVersion, UpdateDate, FileName, FilePath, "
                            "HtmlCounter, MainTitle, BackName, BackURL, Color, EditLinkPosition) "
                            "VALUES (?1, '2020-01-01T00:00:00', ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    // A parameter left unbound is NULL in SQLite, which is how nullStamp yields a row without an
    // AplVersion.
    if (!setup.nullStamp)
        main.bind(1, setup.aplVersion);
    // For /tmp/a/site.qph the defaults record "/tmp/a/site.qph" here and "/tmp/a/" below, with the
    // closing slash added.
    main.bind(2, setup.fileName.isEmpty() ? info.absoluteFilePath() : setup.fileName);
    main.bind(3,
              setup.filePath.isEmpty() ? info.absolutePath() + QLatin1Char('/') : setup.filePath);
    main.bind(4, setup.htmlCounter);
    main.bind(5, setup.mainTitle);
    main.bind(6, setup.backName);
    main.bind(7, setup.backUrl);
    main.bind(8, setup.color);
    main.bind(9, setup.editLinkPosition);
    if (!main.run()) {
        qWarning("fixture: %s", qPrintable(db.lastError()));
        return false;
    }
    pkp::Statement page(db, "INSERT INTO t_Body (SortingKey, SubTitle, FileName, Color) "
                            "VALUES (?1, ?2, ?3, ?4)");
    int key = 0;
    for (const pkp::PageRow& row : setup.pages) {
        // SQLite rejects new bindings on a statement that has run until it is reset. Keys follow
        // list order from 1, so three pages get 1, 2 and 3.
        page.reset();
        page.bind(1, ++key);
        page.bind(2, row.title);
        page.bind(3, row.fileName);
        page.bind(4, row.color);
        if (!page.run())
            return false;
    }
    return true;
}

bool execSql(const QString& path, const QString& sql)
{
    pkp::Database db;
    if (!db.openForCreate(path))
        return false;
    const QByteArray utf8 = sql.toUtf8();
    const pkp::Result<void> done = db.exec(utf8.constData());
    if (!done)
        qWarning("fixture sql: %s", qPrintable(done.error()));
    return done.ok();
}

namespace {

// Each connection to a file that names faults gets them as temporary triggers, which leave
// the file's schema the template's; the table naming them is one a later version could add.
void addFaults(pkp::Database& db, const QString&)
{
    if (!db.hasTableOrView("t_TestFault", "table"))
        return;
    pkp::Statement faults(db, "SELECT rowid, TableName, Condition, Message FROM t_TestFault");
    // The texts are gathered first, so the schema changes only after the loop reading t_TestFault
    // has ended.
    QStringList triggers;
    while (faults.step()) {
        // The condition names the row's columns, as a check of the table would.
        QStringList row;
        pkp::Statement columns(db, "SELECT name FROM pragma_table_info(?1)");
        columns.bind(1, faults.text(1));
        while (columns.step())
            row << QStringLiteral("NEW.%1 AS %1").arg(columns.text(0));
        // IS 0 refuses a row only when the condition is false; NULL passes, as in a CHECK
        // constraint. With "Color < 5", a Color of 7 aborts and a NULL one is accepted. Passing
        // the values in one arg() call keeps a "%1" inside a condition from being replaced.
        for (const char* event : {"INSERT", "UPDATE"}) {
            triggers << QStringLiteral("CREATE TEMP TRIGGER fault%1%2 BEFORE %2 ON main.%3 "
                                       "WHEN (SELECT (%4) FROM (SELECT %5)) IS 0 "
                                       "BEGIN SELECT RAISE(ABORT, '%6'); END;")
                            .arg(faults.text(0), QLatin1String(event), faults.text(1),
                                 faults.text(2), row.join(QStringLiteral(", ")), faults.text(3));
        }
    }
    for (const QString& trigger : triggers) {
        if (!db.exec(trigger.toUtf8().constData()))
            qWarning("fixture fault: %s", qPrintable(db.lastError()));
    }
}

} // namespace

bool refuseWritesUnless(const QString& path, const char* table, const QString& condition,
                        const QString& name)
{
    // The hook stays installed after the return, since later connections depend on it. Repeated
    // calls add rows, so earlier rules keep applying.
    pkp::Database::setConnectionHook(&addFaults);
    pkp::Database db;
    if (!QFileInfo::exists(path) || !db.openForCreate(path) ||
        !db.exec("CREATE TABLE IF NOT EXISTS t_TestFault (TableName TEXT, Condition TEXT, "
                 "Message TEXT)"))
        return false;
    pkp::Statement insert(db, "INSERT INTO t_TestFault VALUES (?1, ?2, ?3)");
    insert.bind(1, QString::fromLatin1(table));
    insert.bind(2, condition);
    insert.bind(3, name);
    if (!insert.run()) {
        qWarning("fixture fault: %s", qPrintable(db.lastError()));
        return false;
    }
    return true;
}

// An unreadable file and an empty one both give an empty array.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

bool passesIntegrityCheck(const QString& path)
{
    pkp::Database db;
    if (!db.openExclusive(path))
        return false;
    // SQLite answers with the single row "ok" for a sound file and with problem descriptions
    // otherwise, so the first row decides.
    pkp::Statement check(db, "PRAGMA integrity_check");
    return check.step() && check.text(0) == QLatin1String("ok");
}

} // namespace fixture
