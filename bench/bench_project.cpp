// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_project.h"

#include "page_file.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <sqlite3.h>

#include <array>

namespace bench {

namespace {

// Makes the project files and page data that benchmarks work on. A project file is an SQLite
// database: masterFile copies the template, has fillProject write the rows in one transaction and
// remembers the result by page count, and ProjectCopy then copies that master into a temporary
// folder of its own. The rows come from makeState, so a project in memory and one on disk with the
// same page count hold the same pages. Failures come back as an empty path or a false flag, so
// ok() has to be asked before a copy is used.
constexpr std::array kPlaces = {u"京都", u"奈良", u"札幌", u"那覇", u"金沢", u"仙台",
                                u"長崎", u"松本", u"函館", u"広島", u"鎌倉", u"高山"};
constexpr std::array kTopics = {u"の紅葉と嵐山散策", u"で食べた郷土料理", u"の古い町並み",
                                u"への日帰り旅行",   u"の朝市めぐり",     u"で見つけた喫茶店",
                                u"の夜景と温泉",     u"の美術館巡り"};

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool bindText(sqlite3_stmt* stmt, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, since utf8 is gone when this function
    // returns and the statement is stepped later.
    return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
}

bool fillProject(sqlite3* db, const QString& file, const QString& folder, int pages)
{
    const pkp::MainPageState state = makeState(pages);
    sqlite3_stmt* main = nullptr;
    sqlite3_stmt* page = nullptr;
    // The chain stops at the first failure and leaves later statements null.
    bool ok = exec(db, "BEGIN") &&
              sqlite3_prepare_v2(db,
                                 "INSERT INTO t_Main (AplVersion, UpdateDate, FileName, FilePath, "
                                 "HtmlCounter, MainTitle, BackName, BackURL, Color, "
                                 "EditLinkPosition) VALUES (?1, '2020-01-01T00:00:00', ?2, ?3, "
                                 "?4, ?5, ?6, ?7, ?8, ?9)",
                                 -1, &main, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db,
                                 "INSERT INTO t_Body (SortingKey, SubTitle, FileName, Color) "
                                 "VALUES (?1, ?2, ?3, ?4)",
                                 -1, &page, nullptr) == SQLITE_OK;
    if (ok) {
        // Stored as the float widened to a double, about 1.24000001, which does not compare equal
        // to 1.24.
        sqlite3_bind_double(main, 1, double(1.24f));
        bindText(main, 2, file);
        bindText(main, 3, folder);
        sqlite3_bind_int(main, 4, pages);
        bindText(main, 5, state.mainTitle);
        bindText(main, 6, state.backName);
        bindText(main, 7, state.backUrl);
        sqlite3_bind_int(main, 8, state.color);
        sqlite3_bind_int(main, 9, state.editLinkPosition);
        // An INSERT returns no rows, so SQLITE_DONE is its success.
        ok = sqlite3_step(main) == SQLITE_DONE;
    }
    int key = 0;
    for (const pkp::PageRow& row : state.pages) {
        if (!ok)
            break;
        // Keys run from 1 to the number of pages, in the order of state.pages.
        sqlite3_bind_int(page, 1, ++key);
        bindText(page, 2, row.title);
        bindText(page, 3, row.fileName);
        sqlite3_bind_int(page, 4, row.color);
        ok = sqlite3_step(page) == SQLITE_DONE;
        // A statement must be reset before it can be bound again. Old bindings survive a reset,
        // but all four are set anew for the next row.
        sqlite3_reset(page);
    }
    // Finalizing null does nothing, so a failed prepare needs no path of its own. Both must be
    // gone before the caller's sqlite3_close, which refuses while statements are open.
    sqlite3_finalize(main);
    sqlite3_finalize(page);
    // The transaction is ended before ok is looked at, so a failed insert is rolled back and still
    // gives false.
    return exec(db, ok ? "COMMIT" : "ROLLBACK") && ok;
}

// One master per size for the whole run, in a folder removed at exit.
QString masterFile(int pages)
{
    static QTemporaryDir masters;
    static QHash<int, QString> made;
    if (const auto found = made.constFind(pages); found != made.constEnd())
        return *found;
    const QString folder = masters.path() + QLatin1Char('/');
    const QString file = folder + QStringLiteral("master%1.qph").arg(pages);
    if (!masters.isValid() || !QFile::copy(QStringLiteral(POKOPE_TEMPLATE_PATH), file))
        return {};
    // QFile::copy carries the template's permissions over, and a read-only template would leave a
    // master that cannot be filled.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    const bool filled = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                                        nullptr) == SQLITE_OK &&
                        fillProject(db, file, folder, pages);
    sqlite3_close(db);
    if (!filled)
        return {};
    // Recorded once filled, so a half-made master is never handed out.
    made.insert(pages, file);
    return file;
}

} // namespace

QString diaryText(int iteration)
{
    QString text;
    for (int line = 0; line < 40; ++line)
        text += QStringLiteral("%1日目　朝から雨でしたが、午後には晴れて散歩に出ました。\n")
                    .arg(line + iteration % 2);
    return text;
}

std::vector<pkp::PageRow> makePages(int count)
{
    std::vector<pkp::PageRow> pages;
    pages.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString title = QStringLiteral("第%1回　").arg(i + 1) +
                              QString::fromUtf16(kPlaces[std::size_t(i) % kPlaces.size()]) +
                              QString::fromUtf16(kTopics[std::size_t(i / 3) % kTopics.size()]);
        // Colours cycle through 1 to 7.
        pages.push_back({title, pkp::pageFileName(i), i % 7 + 1});
    }
    return pages;
}

pkp::MainPageState makeState(int pages)
{
    pkp::MainPageState state;
    state.mainTitle = QStringLiteral("わたしの旅行記　ホームページ");
    state.backName = QStringLiteral("トップページへ戻る");
    state.backUrl = QStringLiteral("http://www.example.jp/~tabi/index.html");
    state.color = 3;
    state.editLinkPosition = 1;
    state.pages = makePages(pages);
    return state;
}

ProjectCopy::ProjectCopy(int pages)
{
    const QString master = masterFile(pages);
    // On failure ok_ stays false and both paths stay empty.
    if (!dir_.isValid() || master.isEmpty())
        return;
    folder_ = dir_.path() + QLatin1Char('/');
    file_ = folder_ + QStringLiteral("bench.qph");
    // A plain copy of the bytes, so the FileName and FilePath stored inside still name the master.
    ok_ = QFile::copy(master, file_);
    QFile::setPermissions(file_, QFile::ReadOwner | QFile::WriteOwner);
}

void ensureOffscreenPlatform()
{
    // A platform already set in the environment wins. Qt reads the variable when the GUI
    // application object is constructed, so this has to be called before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace bench
