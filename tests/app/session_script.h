#pragma once

#include "project_fixture.h"
#include "scratch_folders.h"
#include "session_end.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTimer>

#include <functional>

// The session manager's side: what it was asked, in order, with the prompts in between.
struct ScriptedSession : pkp::SessionEnd {
    bool interaction = true;
    QStringList log;
    bool allowsInteraction() override
    {
        log << QStringLiteral("allows?");
        return interaction;
    }
    void cancel() override { log << QStringLiteral("cancel"); }
    void release() override { log << QStringLiteral("release"); }
};

// A project of one page, "P", whose next page would be qph00001.htm.
inline QString onePageProject(fixture::ScratchFolders& folders, const QString& mainTitle = {})
{
    fixture::ProjectSetup setup;
    setup.htmlCounter = 1;
    setup.mainTitle = mainTitle;
    setup.pages = {{QStringLiteral("P"), QStringLiteral("qph00000.htm"), 2}};
    return folders.project(setup);
}

// A file beside the project.
inline QString inFolder(const QString& path, const char* name)
{
    return QFileInfo(path).absolutePath() + QLatin1Char('/') + QLatin1String(name);
}

inline QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// Runs `step` on the page editor once it is up; does nothing if none comes up before `timer` dies.
inline void whenEditorUp(QTimer& timer, std::function<void(QWidget*)> step)
{
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [step] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == QLatin1String("frm_Edit"))
            step(modal);
    });
    timer.start(0);
}

template <typename T> T* in(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

inline void typePage(QWidget* editor, const QString& title, const QString& text)
{
    in<QLineEdit>(editor, "txt_Title")->setText(title);
    in<QPlainTextEdit>(editor, "txt_Edit")->setPlainText(text);
}
