#include "project_database.h"

#include "project_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

using namespace pkp;

class ProjectDatabaseTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void opensAProjectAndReadsItsRecord()
    {
        fixture::ProjectSpec spec;
        spec.mainTitle = QStringLiteral("表題");
        spec.htmlCounter = 12;
        spec.color = 5;
        spec.editLinkPosition = 3;
        QVERIFY(fixture::makeProject(path("a.qph"), spec));
        ProjectDatabase db;
        QVERIFY2(db.open(path("a.qph")), qPrintable(db.lastError()));
        const auto record = db.readMainRecord();
        QVERIFY(record);
        QVERIFY(record->hasStamp);
        QCOMPARE(float(record->aplVersion), 1.24f);
        QCOMPARE(record->mainTitle, QStringLiteral("表題"));
        QCOMPARE(record->htmlCounter, 12);
        QCOMPARE(record->color, 5);
        QCOMPARE(record->editLinkPosition, 3);
    }

    void pagesComeBackInSortingKeyOrder()
    {
        QVERIFY(fixture::makeProject(path("order.qph")));
        QVERIFY(fixture::execSql(
            path("order.qph"),
            QStringLiteral("INSERT INTO t_Body VALUES (3, 'C', 'qph00002.htm', 3);"
                           "INSERT INTO t_Body VALUES (1, 'A', 'qph00000.htm', 1);"
                           "INSERT INTO q_Body VALUES (2, 'B', 'qph00001.htm', 2);")));
        ProjectDatabase db;
        QVERIFY(db.open(path("order.qph")));
        const std::vector<PageRow> expected = {
            {"A", "qph00000.htm", 1}, {"B", "qph00001.htm", 2}, {"C", "qph00002.htm", 3}};
        QCOMPARE(db.readPages(), expected);
    }

    void nullFieldsReadAsTheirDefaults()
    {
        QVERIFY(fixture::makeProject(path("nulls.qph")));
        QVERIFY(fixture::execSql(
            path("nulls.qph"),
            QStringLiteral("UPDATE t_Main SET AplVersion = NULL, MainTitle = NULL, BackName = "
                           "NULL, BackURL = NULL, "
                           "HtmlCounter = NULL, Color = NULL, EditLinkPosition = NULL;"
                           "INSERT INTO t_Body VALUES (1, NULL, NULL, NULL);"
                           "INSERT INTO t_Body VALUES (NULL, 'late', 'x.htm', 4);")));
        ProjectDatabase db;
        QVERIFY(db.open(path("nulls.qph")));
        const MainRecord record = *db.readMainRecord();
        QVERIFY(!record.hasStamp);
        QCOMPARE(record.mainTitle, QString());
        QCOMPARE(record.htmlCounter, 0);
        QCOMPARE(record.color, 1);
        QCOMPARE(record.editLinkPosition, 1);
        const std::vector<PageRow> pages = db.readPages();
        QCOMPARE(pages.size(), std::size_t(2));
        QVERIFY(pages[0] == (PageRow{"late", "x.htm", 4}) ||
                pages[1] == (PageRow{"late", "x.htm", 4}));
        QVERIFY(pages[0] == (PageRow{"", "", 1}) || pages[1] == (PageRow{"", "", 1}));
    }

    void refusesWhatIsNoProject_data()
    {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("missing file")
            << QByteArray("missing")
            << QStringLiteral("ファイルを開けません (ファイルまたはフォルダが見つかりません)");
        QTest::newRow("text file")
            << QByteArray("text") << QStringLiteral("データベースファイルではありません");
        QTest::newRow("empty database")
            << QByteArray("emptydb") << QStringLiteral("プロジェクトファイルではありません");
        QTest::newRow("no t_Main record")
            << QByteArray("norecord") << QStringLiteral("プロジェクトファイルではありません");
        QTest::newRow("no q_Body")
            << QByteArray("noquery") << QStringLiteral("プロジェクトファイルではありません");
        QTest::newRow("q_Body without Color")
            << QByteArray("narrowquery") << QStringLiteral("プロジェクトファイルではありません");
        QTest::newRow("damaged header") << QByteArray("damaged") << QString();
    }
    void refusesWhatIsNoProject()
    {
        QFETCH(QByteArray, setup);
        QFETCH(QString, errorPart);
        const QString file = path("bad.qph");
        QFile::remove(file);
        if (setup == "text") {
            QVERIFY(fixture::writeBytes(file, QByteArray("これはテキストです\r\n").repeated(200)));
        } else if (setup == "emptydb") {
            QVERIFY(fixture::execSql(file, QStringLiteral("CREATE TABLE other (x)")));
        } else if (setup == "norecord") {
            QVERIFY(QFile::copy(fixture::templatePath(), file));
        } else if (setup == "noquery") {
            QVERIFY(fixture::makeProject(file));
            QVERIFY(fixture::execSql(file, QStringLiteral("DROP VIEW q_Body")));
        } else if (setup == "narrowquery") {
            QVERIFY(fixture::makeProject(file));
            QVERIFY(fixture::execSql(file, QStringLiteral(
                                               "DROP VIEW q_Body; CREATE VIEW q_Body AS SELECT "
                                               "SortingKey, SubTitle, FileName FROM t_Body")));
        } else if (setup == "damaged") {
            QVERIFY(fixture::makeProject(file));
            QByteArray bytes = fixture::readBytes(file);
            bytes.replace(16, 8, QByteArray(8, '\xff')); // page size and format bytes
            QVERIFY(fixture::writeBytes(file, bytes));
        }
        const QByteArray before = fixture::readBytes(file);
        ProjectDatabase db;
        QVERIFY(!db.open(file));
        QVERIFY(!db.isOpen());
        QVERIFY(!db.lastError().isEmpty());
        if (!errorPart.isEmpty())
            QVERIFY2(db.lastError().contains(errorPart), qPrintable(db.lastError()));
        QCOMPARE(fixture::readBytes(file), before);
        if (setup == "missing")
            QVERIFY(!QFile::exists(file));
    }

    // The lock must hold against another program, not only another connection.
    void secondProcessIsRefusedWhileTheProjectIsHeld()
    {
        QVERIFY(fixture::makeProject(path("held.qph")));
        ProjectDatabase db;
        QVERIFY(db.open(path("held.qph")));

        QProcess other;
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--try-open"), path("held.qph")});
        QVERIFY(other.waitForFinished(20000));
        const QString output = QString::fromUtf8(other.readAllStandardOutput());
        QCOMPARE(other.exitCode(), 1);
        QVERIFY2(output.contains(QStringLiteral("ファイルは他のプログラムで使用中です")),
                 qPrintable(output));

        db.close();
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--try-open"), path("held.qph")});
        QVERIFY(other.waitForFinished(20000));
        QCOMPARE(other.exitCode(), 0);
    }

    void saveStampsTheVersionAndKeepsOneTransaction()
    {
        fixture::ProjectSpec spec;
        spec.aplVersion = double(1.3f);
        QVERIFY(fixture::makeProject(path("save.qph"), spec));
        ProjectDatabase db;
        QVERIFY(db.open(path("save.qph")));
        MainPageState state;
        state.pages = {{"x", "qph00000.htm", 1}};
        QVERIFY(db.saveProjectRecords(state));
        QCOMPARE(db.readMainRecord()->aplVersion, double(1.24f));
        // A page colour beyond 16 bits is refused by the file, and nothing of the save stays.
        state.mainTitle = QStringLiteral("changed");
        state.pages.push_back({"y", "qph00001.htm", 70000});
        QVERIFY(!db.saveProjectRecords(state));
        QVERIFY(!db.lastError().isEmpty());
        QCOMPARE(db.readMainRecord()->mainTitle, QString());
        QCOMPARE(db.readPages().size(), std::size_t(1));
    }
};

// "--try-open path": the second program of the locking test.
int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--try-open") == 0) {
        QCoreApplication app(argc, argv);
        ProjectDatabase db;
        const bool opened = db.open(QString::fromLocal8Bit(argv[2]));
        std::cout << db.lastError().toStdString() << std::endl;
        return opened ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    ProjectDatabaseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_project_database.moc"
