// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "main_window.h"
#include "project_fixture.h"
#include "scripted_platform.h"
#include "settings_store.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

// The real main window with scripted message boxes, dialogs, browser and settings.
struct MainWindowHarness {
    // Members are destroyed in reverse order of declaration: the window goes first, then the
    // settings and scripted services it was given, and this folder with the settings file and disk
    // copies last.
    QTemporaryDir settingsDir;
    ScriptedPrompter prompter;
    QueuedFileChooser chooser;
    RecordingLauncher launcher;
    ScriptedWindows windows;
    std::unique_ptr<pkp::QtSettingsStore> settings;
    std::unique_ptr<pkp::MainWindow> window;

    // An empty argument picks a default: settings.ini in the harness's own temporary folder, and
    // the template's folder as the application folder. Pass a settings file to let two harnesses
    // share settings.
    explicit MainWindowHarness(QString appFolder = {}, QString settingsFile = {},
                               pkp::DesktopRecentList* desktopRecent = nullptr,
                               pkp::SecretStore* secrets = nullptr, pkp::Publishing publish = {},
                               pkp::LinkChecking checkLinks = {},
                               int progressAfterMilliseconds = 1000)
    {
        if (settingsFile.isEmpty())
            settingsFile = settingsDir.filePath(QStringLiteral("settings.ini"));
        settings = std::make_unique<pkp::QtSettingsStore>(settingsFile);
        // The version notice has been seen: start-ups stay quiet unless a test says otherwise.
        settings->setValue(QStringLiteral("Version"), QStringLiteral("LastVersion"),
                           QStringLiteral("01.24"));
        if (appFolder.isEmpty())
            appFolder = QFileInfo(fixture::templatePath()).absolutePath();
        pkp::AppServices services{prompter,
                                  chooser,
                                  launcher,
                                  *settings,
                                  appFolder,
                                  0,
                                  {},
                                  desktopRecent,
                                  secrets,
                                  &windows,
                                  std::move(publish),
                                  std::move(checkLinks),
                                  progressAfterMilliseconds};
        window = std::make_unique<pkp::MainWindow>(services);
    }

    template <typename T> T* find(const char* name) const
    {
        // findChild returns null for a name or type that does not match, and the helpers below use
        // the result unchecked, so a renamed control ends the test run with a crash instead of a
        // failed comparison.
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QAction* action(const char* name) const { return find<QAction>(name); }
    QMenu* menu(const char* name) const { return find<QMenu>(name); }
    QLineEdit* box(const char* name) const { return find<QLineEdit>(name); }

    // Entries are numbered from 1 and named prefix_number. With a count of 3 and only the second
    // entry checked, the result is the single string "2".
    QStringList checkedEntries(const char* prefix, int count) const
    {
        QStringList checked;
        for (int i = 1; i <= count; ++i) {
            if (action(QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(i).toLatin1())
                    ->isChecked())
                checked << QString::number(i);
        }
        return checked;
    }

    // Recent file `number` as its File menu entry holds it.
    QString recentEntry(int number) const
    {
        return action(QStringLiteral("mnu_OldOpenFile_%1").arg(number).toLatin1())
            ->data()
            .toString();
    }

    // The page list behind lst_Main.
    pkp::PageList& pages() const
    {
        // The cast is unchecked, so it holds only while the view's model is the PageList itself; a
        // proxy model in between would break it.
        return *static_cast<pkp::PageList*>(find<QListView>("lst_Main")->model());
    }

    // The project named in the caption, as the window shows it.
    QString shownProject() const
    {
        const QString title = window->windowTitle();
        const QString lead = QStringLiteral("ぽこぺHTML (");
        // Takes what follows the lead and drops the closing parenthesis: a caption of "ぽこぺHTML
        // (a.qph)" gives "a.qph". A caption without the lead gives an empty string.
        return title.startsWith(lead) ? title.mid(lead.size()).chopped(1) : QString();
    }

    // What the project file holds on disk, read from a copy while the window keeps it locked.
    std::unique_ptr<pkp::ProjectDatabase> onDisk(const QString& path)
    {
        // The counter gives each copy a new name, disk1.qph, then disk2.qph. QFile::copy does not
        // overwrite, so a reused name would fail, and an earlier copy may still be open in the
        // test.
        const QString copy = settingsDir.filePath(QStringLiteral("disk%1.qph").arg(++copies));
        auto db = std::make_unique<pkp::ProjectDatabase>();
        // A failed copy or open gives null, so a test has to check the pointer before using it.
        if (!QFile::copy(path, copy) || !db->open(copy))
            return nullptr;
        return db;
    }
    int copies = 0;

    QStringList listTitles() const
    {
        QStringList titles;
        // The local name hides the member function, hence the explicit this.
        const pkp::PageList& pages = this->pages();
        for (int i = 0; i < pages.count(); ++i)
            titles << pages.row(i).title;
        return titles;
    }

    // The nine controls of the project-open state, as enabled flags.
    bool editingEnabled() const
    {
        return menu("mnu_Edit")->menuAction()->isEnabled() &&
               menu("mnu_View")->menuAction()->isEnabled() &&
               menu("mnu_Html")->menuAction()->isEnabled() && box("txt_MainTitle")->isEnabled() &&
               find<QListView>("lst_Main")->isEnabled() &&
               find<QPushButton>("cmd_Up")->isEnabled() &&
               find<QPushButton>("cmd_Down")->isEnabled() && box("txt_BackName")->isEnabled() &&
               box("txt_BackURL")->isEnabled();
    }
    // Not the negation of editingEnabled: when only some of the controls are enabled both return
    // false, so a test of either one catches a control that was left behind.
    bool editingDisabled() const
    {
        return !menu("mnu_Edit")->menuAction()->isEnabled() &&
               !menu("mnu_View")->menuAction()->isEnabled() &&
               !menu("mnu_Html")->menuAction()->isEnabled() && !box("txt_MainTitle")->isEnabled() &&
               !find<QListView>("lst_Main")->isEnabled() &&
               !find<QPushButton>("cmd_Up")->isEnabled() &&
               !find<QPushButton>("cmd_Down")->isEnabled() && !box("txt_BackName")->isEnabled() &&
               !box("txt_BackURL")->isEnabled();
    }
    bool maintenanceEnabled() const
    {
        return action("mnu_Cond")->isEnabled() && action("mnu_Repaire")->isEnabled();
    }

    void openThroughDialog(const QString& path)
    {
        // The path is queued first because the command asks the chooser for it while it runs.
        chooser.answers.enqueue(path);
        window->openCommand();
    }

    // A start-up without command line, then File > open on `path`.
    void startUpAndOpen(const QString& path)
    {
        window->startUp(QString());
        openThroughDialog(path);
    }
};
