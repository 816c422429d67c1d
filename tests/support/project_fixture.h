// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project_types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Small projects made from the real template, with rows put in by plain SQL.
namespace fixture {

QString templatePath();

struct ProjectSetup {
    double aplVersion = double(1.24f);
    bool nullStamp = false;
    QString mainTitle;
    QString backName;
    QString backUrl;
    int color = 1;
    int editLinkPosition = 1;
    int htmlCounter = 0;
    QString fileName; // recorded FileName; empty: the real path
    QString filePath; // recorded FilePath; empty: the real folder
    std::vector<pkp::PageRow> pages;
};

// Copies the template to `path` and fills it; false (with a test failure) when it cannot.
bool makeProject(const QString& path, const ProjectSetup& setup = {});

// Runs one fixed SQL text on a closed project file (for crafted cases).
bool execSql(const QString& path, const QString& sql);

// Makes every later connection to `path` refuse a row of `table` that breaks `condition`,
// with the error text `name`, as a full disk would fail it; the program's own tables stay
// as the template made them.
bool refuseWritesUnless(const QString& path, const char* table, const QString& condition,
                        const QString& name);

QByteArray readBytes(const QString& path);
// The files of `folder`, hidden ones included, by name: what an operation left behind.
QStringList folderEntries(const QString& folder);
// Whether SQLite finds the closed file whole.
bool passesIntegrityCheck(const QString& path);
bool writeBytes(const QString& path, const QByteArray& bytes);

} // namespace fixture
