// SPDX-License-Identifier: GPL-3.0-or-later
// The real message boxes over the real page editor, each answered on the box itself while the
// program's own event loop runs: none of them may end the program or close the editor.
#include "main_window.h"
#include "page_list.h"
#include "program.h"
#include "qt_prompter.h"
#include "scripted_platform.h"
#include "session_script.h"
#include "settings_store.h"

#include "editor_messages.h"
#include "kept_page.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace pkp;

namespace {

// One thing the user does on a modal window that comes up: a box (its text, then the key or the
// button) or the image dialog ("frm_Image", then a name to type and OK, or Cancel).
struct Step {
    QString window; // the box's text, or the dialog's object name
    QString act;    // "Return", "Escape", a button ("Ok", "No", "Cancel"), or "type:NAME", "Cancel"
};
using Steps = QList<Step>;

// Counts every quit the application is asked for.
class QuitCounter : public QObject {
public:
    int quits = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit)
            ++quits;
        return false;
    }
};

QAbstractButton* standardButton(QMessageBox* box, const QString& name)
{
    if (name == QLatin1String("Ok"))
        return box->button(QMessageBox::Ok);
    if (name == QLatin1String("No"))
        return box->button(QMessageBox::No);
    if (name == QLatin1String("Cancel"))
        return box->button(QMessageBox::Cancel);
    return nullptr;
}

// Answers the modal windows as they come up, from a timer, as a user at the keyboard would.
class Answerer : public QObject {
public:
    explicit Answerer(Steps steps) : steps_(std::move(steps))
    {
        connect(&timer_, &QTimer::timeout, this, &Answerer::look);
        timer_.start(10);
    }
    QStringList unexpected; // the boxes that came up beyond the script
    int answered = 0;

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == handled_)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            handled_ = box;
            answerBox(box);
        } else if (modal->objectName() == QLatin1String("frm_Image")) {
            handled_ = modal;
            actOnDialog(modal);
        }
    }

    void answerBox(QMessageBox* box)
    {
        if (answered >= steps_.size() || steps_[answered].window != box->text()) {
            unexpected << box->text();
            if (unexpected.size() < 5)
                QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        const QString act = steps_[answered++].act;
        if (act == QLatin1String("Return"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (act == QLatin1String("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (QAbstractButton* button = standardButton(box, act))
            button->click();
    }

    void actOnDialog(QWidget* dialog)
    {
        if (answered >= steps_.size() || steps_[answered].window != dialog->objectName()) {
            unexpected << dialog->objectName();
            static_cast<QDialog*>(dialog)->reject();
            return;
        }
        const QString act = steps_[answered++].act;
        if (act.startsWith(QLatin1String("type:"))) {
            in<QLineEdit>(dialog, "txt_Image")->setText(act.mid(5));
            // The warning comes up on top; this dialog is answered again once it is gone.
            QTimer::singleShot(0, dialog, [this, dialog] {
                handled_ = nullptr;
                in<QPushButton>(dialog, "cmd_Ok")->click();
            });
            handled_ = dialog;
            return;
        }
        in<QPushButton>(dialog, "cmd_Cancel")->click();
    }

    Steps steps_;
    QPointer<QWidget> handled_;
    QTimer timer_;
};

// The page list behind lst_Main.
PageList& pagesOf(MainWindow& window)
{
    return *static_cast<PageList*>(
        window.findChild<QListView*>(QStringLiteral("lst_Main"))->model());
}

// The program as it starts, on the project at `path`: the real boxes, owned by the main window,
// the real modal loops, and its life tied to the main window.
struct RealProgram {
    QTemporaryDir settingsDir;
    QtSettingsStore settings{settingsDir.filePath(QStringLiteral("settings.ini"))};
    QtPrompter prompter;
    QueuedFileChooser chooser;
    RecordingLauncher launcher;
    MainWindow window{{prompter,
                       chooser,
                       launcher,
                       settings,
                       QFileInfo(fixture::templatePath()).absolutePath(),
                       0,
                       {}}};

    explicit RealProgram(const QString& path)
    {
        // The version notice has been seen: the start stays quiet.
        settings.setValue(QStringLiteral("Version"), QStringLiteral("LastVersion"),
                          QStringLiteral("01.24"));
        endProgramWith(window);
        prompter.setParent(&window);
        window.startUp(QString());
        window.openProject(path);
        window.show();
    }
};

} // namespace

Q_DECLARE_METATYPE(Steps)

class EditorBoxesTest : public QObject {
    Q_OBJECT
private:
    fixture::ScratchFolders dir_;

private Q_SLOTS:
    void aBoxOverTheEditorLeavesItOpen_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("command");
        QTest::addColumn<Steps>("steps");
        const QString typed = u8("abc 未保存の文");
        QTest::newRow("empty title, Return")
            << QString() << typed << "mnu_Save" << Steps{{u8(msg::kNoTitle), "Return"}};
        QTest::newRow("empty text, Esc")
            << u8("日記") << QString() << "mnu_Save" << Steps{{u8(msg::kNoText), "Escape"}};
        QTest::newRow("refused title, OK")
            << u8("a,b") << typed << "mnu_Save" << Steps{{u8(msg::kInvalidTitle), "Ok"}};
        QTest::newRow("refused text, Return") << u8("日記") << u8("a <!q_pkphtm e> b") << "mnu_Save"
                                              << Steps{{u8(msg::kEndMarkerInText), "Return"}};
        QTest::newRow("closing question, Cancel")
            << u8("日記") << typed << "mnu_Close" << Steps{{u8(msg::kSaveOnClose), "Cancel"}};
        QTest::newRow("closing question, Esc")
            << u8("日記") << typed << "mnu_Close" << Steps{{u8(msg::kSaveOnClose), "Escape"}};
        QTest::newRow("preview, No to overwriting")
            << u8("日記") << typed << "mnu_View_Brows"
            << Steps{{u8(msg::kSaveBeforePreview), "Return"}, {u8(msg::kOverwrite), "No"}};
        QTest::newRow("picture name refused") << u8("日記") << typed << "mnu_Image"
                                              << Steps{{"frm_Image", "type:notes.txt"},
                                                       {u8(msg::kImageTypeOnly), "Return"},
                                                       {"frm_Image", "Cancel"}};
    }
    void aBoxOverTheEditorLeavesItOpen()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, command);
        QFETCH(Steps, steps);
        const QString path = onePageProject(dir_);

        RealProgram program(path);
        MainWindow& window = program.window;

        QuitCounter counter;
        qApp->installEventFilter(&counter);
        Answerer answerer(steps);
        bool editorStayed = false;
        bool editorReturned = false;
        QString textAfter;
        QString titleAfter;

        QTimer::singleShot(0, &window, [&] {
            pagesOf(window).select(0);
            window.addCommand();
            // Back in the main window's hands: the program goes on.
            editorReturned = true;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        });
        QTimer::singleShot(0, &window, [&] {
            QPointer<QWidget> editor = QApplication::activeModalWidget();
            QVERIFY(editor && editor->objectName() == QLatin1String("frm_Edit"));
            typePage(editor, title, text);
            in<QAction>(editor, command.toLatin1().constData())->trigger();
            // Whatever the answers posted meanwhile is delivered before we look.
            QTimer::singleShot(200, qApp, [&, editor] {
                if (!editor)
                    return;
                editorStayed = editor->isVisible();
                textAfter = in<QPlainTextEdit>(editor, "txt_Edit")->toPlainText();
                titleAfter = in<QLineEdit>(editor, "txt_Title")->text();
                static_cast<QDialog*>(editor.data())->done(QDialog::Rejected);
            });
        });
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
        const int exitCode = QCoreApplication::exec();
        qApp->removeEventFilter(&counter);

        QCOMPARE(answerer.unexpected.join(QLatin1Char('|')), QString());
        QCOMPARE(answerer.answered, steps.size());
        QCOMPARE(counter.quits, 0);
        QVERIFY(editorStayed);
        QCOMPARE(titleAfter, title);
        QCOMPARE(textAfter, text);
        QVERIFY(editorReturned);
        QCOMPARE(exitCode, 0);
        QVERIFY(window.isVisible());
    }

    void theSessionsEndStillEndsTheProgramKeepingThePage()
    {
        const QString path = onePageProject(dir_);
        RealProgram program(path);
        MainWindow& window = program.window;

        ScriptedSession session;
        session.interaction = false;
        QTimer::singleShot(0, &window, [&] {
            pagesOf(window).select(1);
            window.updateCommand();
        });
        QTimer::singleShot(0, &window, [&] {
            QWidget* editor = QApplication::activeModalWidget();
            QVERIFY(editor && editor->objectName() == QLatin1String("frm_Edit"));
            typePage(editor, u8("日記"), u8("未保存の文"));
            window.endSession(session);
            // What the session manager's "die" does.
            QCoreApplication::quit();
        });
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);

        QVERIFY(!window.isVisible());
        const std::optional<KeptPage> kept = readKeptPage(keptPagePathFor(path));
        QVERIFY(kept);
        QCOMPARE(kept->page.text, u8("未保存の文"));
    }

    void theMainWindowClosedEndsTheProgram()
    {
        const QString path = onePageProject(dir_);
        RealProgram program(path);
        MainWindow& window = program.window;

        QTimer::singleShot(0, &window, [&] { window.close(); });
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(EditorBoxesTest)
#include "test_editor_boxes.moc"
