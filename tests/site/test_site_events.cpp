// SPDX-License-Identifier: GPL-3.0-or-later
// The index's list of updates and its last date, from the events the project keeps: a long
// replay of saves, adds, deletes and restores lists exactly the latest, same-day saves of a
// page as one line; a page save, a delete and a restore each reach index.htm; both off leave
// index.htm as it always was.
#include "commit.h"
#include "index_page.h"
#include "opened_project.h"
#include "page_bin.h"
#include "page_file.h"
#include "page_list.h"
#include "page_session.h"
#include "project_database.h"
#include "site_events.h"
#include "text_file.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace pkp;

namespace {

constexpr int kPages = 50;

struct Project : fixture::OpenedProject {
    MainPageState fields;

    bool make(int count)
    {
        fixture::ProjectSetup setup;
        setup.htmlCounter = count;
        setup.mainTitle = QStringLiteral("わたしのサイト");
        for (int i = 0; i < count; ++i)
            setup.pages.push_back({QStringLiteral("ページ%1").arg(i), pageFileName(i), 1});
        fields.mainTitle = setup.mainTitle;
        fields.editLinkPosition = 1;
        return OpenedProject::make(
            setup, [](const PageRow& row) { return row.title + QStringLiteral("の本文\n"); });
    }
    CommitRunner runner()
    {
        return [this](const std::function<Result<void>()>& alongside) {
            return commitMainPage(&database, fields, pages.pageRows(), true, alongside);
        };
    }
    QByteArray index() const { return fixture::readBytes(folder + QStringLiteral("index.htm")); }
};

// The lines the list must show, kept by the rule itself: a save of a page added or saved the
// same day takes that line's place at the top, an add staying an add.
struct Model {
    struct Line {
        QString day, file, title;
        int kind; // 1 追加, 2 更新, 3 削除
    };
    QList<Line> lines; // newest first

    void apply(const Line& event)
    {
        Line line = event;
        if (line.kind != 3) {
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (lines[i].file != line.file)
                    continue;
                if (lines[i].day == line.day && lines[i].kind != 3) {
                    if (lines[i].kind == 1)
                        line.kind = 1;
                    lines.removeAt(i);
                }
                break;
            }
        }
        lines.prepend(line);
    }

    // The lines of index.htm below the list of pages, written out by hand.
    QString expected(int count, bool lastUpdated) const
    {
        QString text = QStringLiteral("<h2>更新履歴</h2>\r\n");
        for (const Line& line : lines.first(std::min<qsizetype>(count, lines.size()))) {
            QString date = line.day;
            date.replace(u'-', u'/');
            const QString what = line.kind == 1   ? QStringLiteral("追加")
                                 : line.kind == 2 ? QStringLiteral("更新")
                                                  : QStringLiteral("削除");
            const QString title =
                line.kind == 3 ? line.title
                               : QStringLiteral("<a href=\"%1\">%2</a>").arg(line.file, line.title);
            text += QStringLiteral("<p>%1 %2 %3</p>\r\n").arg(date, title, what);
        }
        if (lastUpdated) {
            QString date = lines.first().day;
            text += QStringLiteral("<p>最終更新日: %1</p>\r\n").arg(date.replace(u'-', u'/'));
        }
        return text;
    }
};

QString between(const QByteArray& index, const QByteArray& from, const QByteArray& to)
{
    const qsizetype start = index.indexOf(from);
    const qsizetype end = index.indexOf(to, start);
    if (start < 0 || end < 0)
        return QStringLiteral("(not found)");
    return decodeCp932(index.sliced(start, end - start));
}

} // namespace

class SiteEventsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aThousandEventsReplayed_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("10, the default") << 10;
        QTest::newRow("1") << 1;
        QTest::newRow("100, the most") << 100;
    }
    void aThousandEventsReplayed()
    {
        QFETCH(int, count);
        Project p;
        QVERIFY(p.make(kPages));
        QVERIFY(storeIndexOptions(p.database, {true, count, true}));
        Model model;
        QRandomGenerator random(31);
        QList<int> listed;
        for (int i = 0; i < kPages; ++i)
            listed << i;
        QList<int> binned;
        int next = kPages;
        QDateTime at(QDate(2026, 3, 1), QTime(9, 0));
        for (int step = 0; step < 1000; ++step) {
            // Several events a day, now and then a day or two without any.
            at = at.addSecs(60 * 20 * (1 + random.bounded(40)));
            const int roll = int(random.bounded(100u));
            Model::Line line;
            line.day = at.toString(QStringLiteral("yyyy-MM-dd"));
            int page = -1;
            if (roll < 70 && !listed.isEmpty()) {
                page = listed[int(random.bounded(quint32(std::min<qsizetype>(listed.size(), 8))))];
                line.kind = 2;
            } else if (roll < 80) {
                page = next++;
                listed.prepend(page);
                line.kind = 1;
            } else if (roll < 92 && listed.size() > 5) {
                page = listed.takeAt(int(random.bounded(quint32(listed.size()))));
                binned << page;
                line.kind = 3;
            } else if (!binned.isEmpty()) {
                page = binned.takeFirst();
                listed.prepend(page);
                line.kind = 1;
            } else {
                continue;
            }
            line.file = pageFileName(page);
            line.title = QStringLiteral("ページ%1 第%2版").arg(page).arg(step);
            model.apply(line);
            QVERIFY(p.database.events().record(
                pageEvent(line.file, line.title, PageEventKind(line.kind), at)));
        }

        const CommitResult result = p.runner()({});
        QVERIFY(result.stored && result.indexed);

        QCOMPARE(between(p.index(), "<h2>", "</center>"), model.expected(count, true));
    }

    // Both off, index.htm is byte for byte what it always was, events or none.
    void bothOffLeaveTheIndexAsItWas()
    {
        Project p;
        QVERIFY(p.make(3));
        QVERIFY(p.database.events().record(pageEvent(pageFileName(1), QStringLiteral("ページ1"),
                                                     PageEventKind::Updated,
                                                     QDateTime::currentDateTime())));
        QVERIFY(p.runner()({}).indexed);
        QCOMPARE(p.index(), indexPageBytes(p.fields, p.pages.pageRows()));
        // Ticked with nothing to show yet: no block at all.
        Project empty;
        QVERIFY(empty.make(2));
        QVERIFY(storeIndexOptions(empty.database, {true, 10, true}));
        QVERIFY(empty.runner()({}).indexed);
        QCOMPARE(empty.index(), indexPageBytes(empty.fields, empty.pages.pageRows()));
    }

    // A save in the editor puts its page at the top of index.htm at once; a save that changes
    // nothing is no event, and saves of one day stay one line.
    void pageSavesReachTheIndex()
    {
        Project p;
        QVERIFY(p.make(3));
        QVERIFY(storeIndexOptions(p.database, {true, 10, false}));
        QVERIFY(p.runner()({}).indexed);
        p.pages.select(2);
        PageSession session(p.pages, p.database);
        const PageDraft shown = session.load();
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));

        QVERIFY(session.save(shown));
        QCOMPARE(p.database.events().latest(10)->size(), std::size_t(0));
        QVERIFY(session.save({QStringLiteral("題を変えた"), shown.text, shown.color}));
        QVERIFY(session.save({QStringLiteral("題を変えた"), shown.text + u'x', shown.color}));

        QCOMPARE(
            between(p.index(), "<h2>", "</center>"),
            QStringLiteral("<h2>更新履歴</h2>\r\n<p>%1 <a href=\"qph00001.htm\">題を変えた</a> "
                           "更新</p>\r\n")
                .arg(today));
        p.pages.select(0);
        QVERIFY(session.save({QStringLiteral("新しいページ"), QStringLiteral("本文"), 1}));
        QCOMPARE(between(p.index(), "<h2>", "</center>"),
                 QStringLiteral("<h2>更新履歴</h2>\r\n"
                                "<p>%1 <a href=\"qph00003.htm\">新しいページ</a> 追加</p>\r\n"
                                "<p>%1 <a href=\"qph00001.htm\">題を変えた</a> 更新</p>\r\n")
                     .arg(today));
    }

    // A deleted page is listed without a link; brought back, it is added again. Titles go in
    // as the links of the pages do.
    void deletesAndRestores()
    {
        Project p;
        QVERIFY(p.make(3));
        QVERIFY(storeIndexOptions(p.database, {true, 10, true}));
        p.pages.setRow(2, {QStringLiteral("A&B 😀"), pageFileName(1), 1});
        QVERIFY(deletePageIntoBin(p.database, p.pages, 2, p.runner()));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
        QCOMPARE(between(p.index(), "<h2>", "</center>"),
                 QStringLiteral("<h2>更新履歴</h2>\r\n<p>%1 A&B &#128512; 削除</p>\r\n"
                                "<p>最終更新日: %1</p>\r\n")
                     .arg(today));
        const auto bin = p.database.history().binEntries();
        QVERIFY(bin && bin->size() == 1);
        QVERIFY(restoreFromBin(p.database, p.pages, bin->at(0).id, p.runner()));
        QCOMPARE(between(p.index(), "<h2>", "</center>"),
                 QStringLiteral("<h2>更新履歴</h2>\r\n"
                                "<p>%1 <a href=\"qph00001.htm\">A&B &#128512;</a> 追加</p>\r\n"
                                "<p>%1 A&B &#128512; 削除</p>\r\n<p>最終更新日: %1</p>\r\n")
                     .arg(today));
    }
};

QTEST_GUILESS_MAIN(SiteEventsTest)
#include "test_site_events.moc"
