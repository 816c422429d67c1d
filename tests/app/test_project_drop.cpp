// SPDX-License-Identifier: GPL-3.0-or-later
// Dropping a project file on the main window opens it exactly as File > open does.
#include "main_window_harness.h"
#include "scratch_folders.h"

#include "project_drop.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace pkp;

namespace {

std::unique_ptr<QMimeData> files(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << (path.contains(QLatin1String("://")) ? QUrl(path) : QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// What the pointer shows over `target`: true when the drag may be dropped there.
bool dragAccepted(QWidget* target, const QMimeData* data, Qt::DropAction* action = nullptr)
{
    // Offers copy, move and link together, so the action read back below is the receiver's own
    // choice.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (action)
        *action = enter.dropAction();
    return enter.isAccepted();
}

// Qt delivers a drop only inside a drag it runs itself, so the drop goes to the window's
// filter as the delivery would hand it over.
void drop(QWidget* window, const QMimeData* data)
{
    // Copy and move are both on offer, and the filter has to settle on copy.
    QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                     Qt::NoModifier);
    // Found by object name, so renaming the filter object breaks this lookup.
    auto* filter = window->findChild<QObject*>(QStringLiteral("projectDropFilter"));
    // A failing check here leaves only this helper; the test is marked failed, but its caller goes
    // on.
    QVERIFY(filter);
    // A result of true means that the filter used up the event, so the widget below does not
    // handle it as well.
    QVERIFY(filter->eventFilter(window, &event));
    QCOMPARE(event.dropAction(), Qt::CopyAction);
    // Delivers what was posted during the drop, so that an opening put off until after the event
    // is over when this returns.
    QCoreApplication::sendPostedEvents();
}

} // namespace

// Drags are sent as events to the window and its boxes to see what is accepted; drops go through
// the window's filter. The comparison with File > open runs both ways under the same conditions
// and asks for equal results, so it need not spell out each message.
class ProjectDropTest : public QObject {
    Q_OBJECT
private:
    fixture::ScratchFolders dir_;

private Q_SLOTS:
    void onlyOneLocalProjectFileIsTaken_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<bool>("taken");
        QTest::newRow("project") << QStringList{QStringLiteral("/home/u/site/site.qph")} << true;
        // The suffix is matched without regard to letter case.
        QTest::newRow("upper case") << QStringList{QStringLiteral("/home/u/SITE.QPH")} << true;
        QTest::newRow("page file")
            << QStringList{QStringLiteral("/home/u/site/index.htm")} << false;
        // Two files are refused as a whole; the first one is not picked out.
        QTest::newRow("two projects")
            << QStringList{QStringLiteral("/a/a.qph"), QStringLiteral("/b/b.qph")} << false;
        QTest::newRow("remote") << QStringList{QStringLiteral("https://example.jp/site.qph")}
                                << false;
        // The name ends in the same letters but has no dot, so a bare comparison of the last three
        // letters would wrongly take it.
        QTest::newRow("name only ends so")
            << QStringList{QStringLiteral("/home/u/notqph")} << false;
    }
    void onlyOneLocalProjectFileIsTaken()
    {
        QFETCH(QStringList, paths);
        QFETCH(bool, taken);
        MainWindowHarness h;
        h.window->startUp(QString());
        const auto data = files(paths);
        // A line edit takes drops on its own, so the decision must also hold when the pointer is
        // over a box, not just over the bare window.
        for (QWidget* target :
             {static_cast<QWidget*>(h.window.get()), static_cast<QWidget*>(h.box("txt_MainTitle")),
              static_cast<QWidget*>(h.box("txt_BackURL"))}) {
            Qt::DropAction action = Qt::IgnoreAction;
            QCOMPARE(dragAccepted(target, data.get(), &action), taken);
            if (taken)
                QCOMPARE(action, Qt::CopyAction); // never a move: the file stays where it is
        }
        // No project is open and nothing was dropped, so hovering must leave the box empty.
        QCOMPARE(h.box("txt_MainTitle")->text(), QString());
    }

    void textDragsStayWithTheBoxes()
    {
        MainWindowHarness h;
        h.startUpAndOpen(dir_.namedProject(QStringLiteral("text")));
        QMimeData text;
        text.setText(QStringLiteral("見出し"));
        // Plain text is still the box's own business, while the window itself has no use for it.
        QVERIFY(dragAccepted(h.box("txt_MainTitle"), &text));
        QVERIFY(!dragAccepted(h.window.get(), &text));
    }

    // Each scenario runs once through File > open and once through a drop; what the user
    // sees and what ends up open must be the same.
    void dropMatchesFileOpen_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("plain") << QStringLiteral("plain");
        QTest::newRow("refused commit") << QStringLiteral("refused commit");
        QTest::newRow("file gone") << QStringLiteral("file gone");
        QTest::newRow("older project") << QStringLiteral("older project");
    }
    void dropMatchesFileOpen()
    {
        QFETCH(QString, scenario);
        // Index 0 holds the run through File > open, index 1 the run through the drop.
        QStringList prompts[2];
        QString titles[2];
        QString stored[2];
        for (int viaDrop = 0; viaDrop < 2; ++viaDrop) {
            // Keeps the files of the runs apart: "plain" gives "plain0a" and "plain0b", then
            // "plain1a" and "plain1b".
            const QString run = scenario + QString::number(viaDrop);
            const QString first = dir_.namedProject(run + QStringLiteral("a"));
            fixture::ProjectSetup setup;
            // The float is widened on purpose of type: double(1.2f) is about 1.20000005 and does
            // not equal the double 1.2.
            if (scenario == QLatin1String("older project"))
                setup.aplVersion = double(1.2f);
            QString second = dir_.namedProject(run + QStringLiteral("b"), setup);
            // Removed after it was made, so the path is well formed and only the file is missing.
            if (scenario == QLatin1String("file gone"))
                QFile::remove(second);

            MainWindowHarness h;
            h.startUpAndOpen(first);
            QVERIFY(h.window->projectOpen());
            // An edit is pending when the second project arrives. "a<b" is refused by the commit,
            // the other title is accepted.
            h.box("txt_MainTitle")
                ->setText(scenario == QLatin1String("refused commit") ? QStringLiteral("a<b")
                                                                      : QStringLiteral("新しい題"));
            // Serves the scenarios that ask something; in the plain one it stays unused, as the
            // check for empty prompts shows.
            h.prompter.queueAnswers({AnswerNo});
            if (viaDrop) {
                const auto data = files({second});
                drop(h.window.get(), data.get());
            } else {
                h.openThroughDialog(second);
            }
            prompts[viaDrop] = h.prompter.takePrompts();
            // The run's name differs between the two passes, so it is masked: "plain0b.qph" and
            // "plain1b.qph" both become "*b.qph".
            titles[viaDrop] = h.window->windowTitle().replace(run, QStringLiteral("*"));
            h.window.reset(); // closes the project, so its record can be read
            stored[viaDrop] = QString::fromUtf8(
                fixture::readBytes(first).contains("新しい題") ? "committed" : "not committed");
        }
        QCOMPARE(prompts[1], prompts[0]);
        // Guards against a comparison of nothing with nothing: all scenarios but the plain one
        // must have said something.
        QCOMPARE(prompts[1].isEmpty(), scenario == QLatin1String("plain"));
        QCOMPARE(titles[1], titles[0]);
        QCOMPARE(stored[1], stored[0]);
        if (scenario == QLatin1String("plain")) {
            QVERIFY(titles[1].contains(QStringLiteral("*b.qph")));
            // Opening another project first commits the pending title of the one being left.
            QCOMPARE(stored[1], QStringLiteral("committed"));
        }
    }
};

QTEST_MAIN(ProjectDropTest)
#include "test_project_drop.moc"
