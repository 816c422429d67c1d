// SPDX-License-Identifier: GPL-3.0-or-later
#include "transfer_record.h"

#include "deploy_messages.h"
#include "folder_bounds.h"

#include <QDir>
#include <QFileInfo>

namespace pkp {

namespace {

// Runs on each open, and IF NOT EXISTS leaves existing tables and their rows alone. The UNIQUE
// over the five target columns is what keeps targetId, with its OR IGNORE, to one row per target.
const char* const kSchema = "PRAGMA journal_mode=WAL;"
                            "PRAGMA synchronous=NORMAL;"
                            "CREATE TABLE IF NOT EXISTS t_Target("
                            " TargetId INTEGER PRIMARY KEY, Method INTEGER NOT NULL,"
                            " Host TEXT NOT NULL, Port INTEGER NOT NULL, User TEXT NOT NULL,"
                            " Folder TEXT NOT NULL, UNIQUE(Method, Host, Port, User, Folder));"
                            "CREATE TABLE IF NOT EXISTS t_Sent("
                            " TargetId INTEGER NOT NULL, Name TEXT NOT NULL,"
                            " Kind INTEGER NOT NULL, Size REAL NOT NULL, Hash TEXT NOT NULL,"
                            " PRIMARY KEY(TargetId, Name));"
                            "CREATE TABLE IF NOT EXISTS t_Setting("
                            " Key TEXT PRIMARY KEY, Value TEXT NOT NULL);"
                            "CREATE TABLE IF NOT EXISTS t_TargetOption("
                            " TargetId INTEGER PRIMARY KEY, TellCharset INTEGER NOT NULL,"
                            " PublicUrl TEXT NOT NULL);"
                            "CREATE TABLE IF NOT EXISTS t_SentTime("
                            " TargetId INTEGER NOT NULL, Name TEXT NOT NULL, Time TEXT NOT NULL,"
                            " PRIMARY KEY(TargetId, Name));";

// The database keeps this number, in t_Target and under the Method setting, so it must agree with
// the cases of methodOf. Renumbering the enum would make stored rows mean another method.
int methodNumber(TransferMethod method)
{
    return static_cast<int>(method);
}

// Number 0 and any unknown number become Sftp, and so does a stored text that is no number, which
// toInt turns into 0.
TransferMethod methodOf(int number)
{
    switch (number) {
    case 1:
        return TransferMethod::Ftps;
    case 2:
        return TransferMethod::Ftp;
    case 3:
        return TransferMethod::WebDav;
    case 4:
        return TransferMethod::WebDavHttp;
    default:
        return TransferMethod::Sftp;
    }
}

} // namespace

// Only the last suffix is dropped, so "/p/site.v2.abc" gives "/p/site.v2.qpt", beside the project.
QString TransferRecord::pathFor(const QString& projectPath)
{
    const QFileInfo info(projectPath);
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".qpt");
}

// Takes the database's last error at the moment of the call, so call it before running another
// statement.
Result<void> TransferRecord::fail()
{
    return failure(QString::fromUtf8(msg::kRecordFailed) + QStringLiteral(" (") + db_.lastError() +
                   u')');
}

Result<void> TransferRecord::open(const QString& path)
{
    // Through a link, another program's database would take our tables and journal mode.
    if (isSymbolicLink(path))
        return failure(QString::fromUtf8(msg::kRecordIsLink).arg(QDir::toNativeSeparators(path)));
    // The engine refuses a link anywhere on the way; the folder's own links are the user's.
    const QFileInfo info(path);
    // Resolves links in the folder part only; the file name itself was checked above.
    // canonicalPath is empty for a folder that does not exist, and then the path is used as given.
    const QString folder = info.absoluteDir().canonicalPath();
    const QString real = folder.isEmpty() ? path : folder + u'/' + info.fileName();
    if (!db_.openForCreate(real) || !db_.exec(kSchema))
        return fail();
    return {};
}

namespace {

// A target's five columns, in the order both statements name them.
void bindTarget(Statement& statement, const TransferTarget& target)
{
    statement.bind(1, methodNumber(target.method));
    statement.bind(2, target.host);
    statement.bind(3, target.port);
    statement.bind(4, target.user);
    statement.bind(5, target.folder);
}

} // namespace

// Inserts the target if it is new, then looks its id up. An ignored insert adds no row and so
// yields no new id, which is why the id comes from the lookup in both cases.
Result<int> TransferRecord::targetId(const TransferTarget& target)
{
    Statement insert(db_, "INSERT OR IGNORE INTO t_Target(Method, Host, Port, User, Folder) "
                          "VALUES(?, ?, ?, ?, ?)");
    bindTarget(insert, target);
    if (!insert.run())
        return failureOf(fail());
    const std::optional<int> id = knownTargetId(target);
    if (!id)
        return failureOf(fail());
    return *id;
}

// Looks up without adding a row. No match and a failed read both give nullopt. The key file and CA
// file are not part of a target's identity, so changing them keeps the same id.
std::optional<int> TransferRecord::knownTargetId(const TransferTarget& target)
{
    Statement find(db_, "SELECT TargetId FROM t_Target WHERE Method = ? AND Host = ? AND "
                        "Port = ? AND User = ? AND Folder = ?");
    bindTarget(find, target);
    if (!find.step())
        return std::nullopt;
    return find.integer(0, 0);
}

Result<QHash<QString, SentFile>> TransferRecord::sentFiles(int target)
{
    // The LEFT JOIN keeps files that have no noted time; coalesce gives them an empty one, which
    // needsSending takes as unknown.
    Statement read(db_, "SELECT s.Name, s.Kind, s.Size, s.Hash, coalesce(t.Time, '') "
                        "FROM t_Sent s LEFT JOIN t_SentTime t "
                        "ON t.TargetId = s.TargetId AND t.Name = s.Name WHERE s.TargetId = ?");
    read.bind(1, target);
    QHash<QString, SentFile> files;
    while (read.step()) {
        files.insert(read.text(0), SentFile{static_cast<SiteFile::Kind>(read.integer(1, 0)),
                                            static_cast<qint64>(read.real(2)),
                                            read.text(3).toLatin1(), read.text(4)});
    }
    // step() also ends the loop on an error. Without this check a broken read would pass for a
    // shorter record, and files already sent would look new.
    if (read.failed())
        return failureOf(fail());
    return files;
}

Result<void> TransferRecord::markSent(int target, const SiteFile& file)
{
    Statement write(db_, "INSERT OR REPLACE INTO t_Sent(TargetId, Name, Kind, Size, Hash) "
                         "VALUES(?, ?, ?, ?, ?)");
    write.bind(1, target);
    write.bind(2, file.name);
    write.bind(3, static_cast<int>(file.kind));
    // The column is REAL; a double holds whole numbers exactly up to 2^53, so sizes below that
    // come back unchanged in sentFiles.
    write.bind(4, static_cast<double>(file.size));
    write.bind(5, QString::fromLatin1(file.hash));
    // The server's time of the new copy is not known yet; an old one would not match it.
    Statement clear(db_, "DELETE FROM t_SentTime WHERE TargetId = ? AND Name = ?");
    clear.bind(1, target);
    clear.bind(2, file.name);
    // A failed write skips the delete, so the old row keeps the time that belongs to it.
    if (!write.run() || !clear.run())
        return fail();
    return {};
}

Result<void> TransferRecord::noteRemoteTime(int target, const QString& name, const QString& time)
{
    // Selecting from t_Sent means a time is stored only for a file on record; for another name
    // nothing is inserted and the call still succeeds. The time is the first placeholder, ahead of
    // the target and name.
    Statement write(db_, "INSERT OR REPLACE INTO t_SentTime(TargetId, Name, Time) "
                         "SELECT TargetId, Name, ? FROM t_Sent WHERE TargetId = ? AND Name = ?");
    write.bind(1, time);
    write.bind(2, target);
    write.bind(3, name);
    if (!write.run())
        return fail();
    return {};
}

// Clears both tables, so no time is left without its file. A name that is not on record deletes
// nothing and counts as success.
Result<void> TransferRecord::forget(int target, const QString& name)
{
    Statement erase(db_, "DELETE FROM t_Sent WHERE TargetId = ? AND Name = ?");
    erase.bind(1, target);
    erase.bind(2, name);
    Statement eraseTime(db_, "DELETE FROM t_SentTime WHERE TargetId = ? AND Name = ?");
    eraseTime.bind(1, target);
    eraseTime.bind(2, name);
    if (!erase.run() || !eraseTime.run())
        return fail();
    return {};
}

// The fallback stands in for a missing key and for a failed read alike. A value stored as empty is
// returned empty, not replaced by the fallback.
QString TransferRecord::setting(const char* key, const QString& fallback)
{
    Statement read(db_, "SELECT Value FROM t_Setting WHERE Key = ?");
    read.bind(1, QString::fromLatin1(key));
    return read.step() ? read.text(0) : fallback;
}

bool TransferRecord::putSetting(const char* key, const QString& value)
{
    Statement write(db_, "INSERT OR REPLACE INTO t_Setting(Key, Value) VALUES(?, ?)");
    write.bind(1, QString::fromLatin1(key));
    write.bind(2, value);
    return write.run();
}

Result<TransferSettings> TransferRecord::settings()
{
    TransferSettings s;
    // The method is read before the port, because the port's fallback is the default port of that
    // method.
    s.target.method = methodOf(setting("Method", QStringLiteral("0")).toInt());
    s.target.host = setting("Host", {});
    s.target.port = setting("Port", QString::number(defaultPort(s.target.method))).toInt();
    s.target.user = setting("User", {});
    s.target.keyFile = setting("KeyFile", {});
    s.target.folder = setting("Folder", {});
    s.target.caFile = setting("CaFile", {});
    s.savePassword = setting("SavePassword", QStringLiteral("0")) == QLatin1String("1");
    // Comes last, since the options are found by the target's method, host, port, user and folder.
    // The result is ignored: without a row, the defaults of TransferSettings stand.
    readTargetOptions(s);
    return s;
}

Result<void> TransferRecord::saveSettings(const TransferSettings& s)
{
    // Holds all the settings and the target's options together, so that a new host is not saved
    // beside an old user or folder.
    Transaction transaction(db_);
    // The chain stops at the first step that fails, and commit is then not reached.
    // writeTargetOptions may also add the target's row, which belongs to the same transaction.
    const bool written =
        transaction.begun() &&
        putSetting("Method", QString::number(methodNumber(s.target.method))) &&
        putSetting("Host", s.target.host) && putSetting("Port", QString::number(s.target.port)) &&
        putSetting("User", s.target.user) && putSetting("KeyFile", s.target.keyFile) &&
        putSetting("Folder", s.target.folder) && putSetting("CaFile", s.target.caFile) &&
        putSetting("SavePassword", s.savePassword ? QStringLiteral("1") : QStringLiteral("0")) &&
        writeTargetOptions(s);
    // The error text is built while the transaction object still exists, before its destructor
    // runs.
    if (!written || !transaction.commit())
        return fail();
    return {};
}

} // namespace pkp
