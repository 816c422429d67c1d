// SPDX-License-Identifier: GPL-3.0-or-later
#include "folder_bounds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

using namespace pkp;

// Checks how a path is judged to lie inside a folder once links are resolved, and how a symbolic
// link is told from an ordinary file. Before each test function and each data row, init builds a
// new temporary tree of plain files and links, and the tests then ask about paths in it. The table
// covers one kind of path per row; the later tests add a folder reached through a link and a hard
// link, both made on the spot.
class TestFolderBounds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void insideOrNot_data();
    void insideOrNot();
    void folderReachedThroughLink();
    void symbolicLinks();

private:
    void touch(const QString& relative);
    void link(const QString& target, const QString& relative);

    std::unique_ptr<QTemporaryDir> scratch_;
    QString site_; // the folder under test; site2 and outside.txt lie beside it
};

void TestFolderBounds::init()
{
    // Qt Test calls init before every data row too, so each row needs an empty folder: QFile::link
    // fails where the link's name is already taken.
    scratch_ = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch_->isValid());
    const QDir root(scratch_->path());
    QVERIFY(root.mkpath(QStringLiteral("site/images")));
    QVERIFY(root.mkpath(QStringLiteral("site2")));
    site_ = root.filePath(QStringLiteral("site"));
    touch(QStringLiteral("site/index.htm"));
    touch(QStringLiteral("site/images/a.gif"));
    touch(QStringLiteral("site2/secret.txt"));
    touch(QStringLiteral("outside.txt"));
    link(QStringLiteral("index.htm"), QStringLiteral("site/inner.htm"));
    link(QStringLiteral("images"), QStringLiteral("site/pictures"));
    link(scratch_->filePath(QStringLiteral("outside.txt")), QStringLiteral("site/out.htm"));
    // A relative target counts from the folder that holds the link, so from site/ this one leads
    // to site2 beside it.
    link(QStringLiteral("../site2/secret.txt"), QStringLiteral("site/sibling.htm"));
    link(QStringLiteral("../site2"), QStringLiteral("site/away"));
    link(QStringLiteral("nowhere.htm"), QStringLiteral("site/dangling.htm"));
    link(QStringLiteral("."), QStringLiteral("site/self"));
}

void TestFolderBounds::touch(const QString& relative)
{
    QFile file(QDir(scratch_->path()).filePath(relative));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

void TestFolderBounds::link(const QString& target, const QString& relative)
{
    QVERIFY(QFile::link(target, QDir(scratch_->path()).filePath(relative)));
}

void TestFolderBounds::insideOrNot_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("inside");
    QTest::newRow("plain file") << "index.htm" << true;
    QTest::newRow("file in a subfolder") << "images/a.gif" << true;
    QTest::newRow("link to a file inside") << "inner.htm" << true;
    QTest::newRow("through a link to a folder inside") << "pictures/a.gif" << true;
    QTest::newRow("link to a file outside") << "out.htm" << false;
    // The resolved path goes on from .../site2, which starts with the same letters as .../site, so
    // comparing bare prefixes would call it inside.
    QTest::newRow("link to a folder whose name starts alike") << "sibling.htm" << false;
    QTest::newRow("through a link to a folder outside") << "away/secret.txt" << false;
    QTest::newRow("dangling link") << "dangling.htm" << false;
    // Lying below the folder by name is not enough: a path that leads to no file counts as
    // outside.
    QTest::newRow("missing file") << "missing.htm" << false;
    QTest::newRow("dot dot") << "../outside.txt" << false;
    QTest::newRow("the folder itself") << "." << false;
    QTest::newRow("link to the folder itself") << "self" << false;
}

void TestFolderBounds::insideOrNot()
{
    QFETCH(QString, relative);
    QFETCH(bool, inside);
    QCOMPARE(isInsideFolder(site_ + u'/' + relative, site_), inside);
    // The folder's spelling with a trailing separator makes no difference.
    QCOMPARE(isInsideFolder(site_ + u'/' + relative, site_ + u'/'), inside);
}

void TestFolderBounds::folderReachedThroughLink()
{
    // A folder opened through a link to it holds its own files, and only those.
    const QString alias = scratch_->filePath(QStringLiteral("alias"));
    QVERIFY(QFile::link(site_, alias));
    QVERIFY(isInsideFolder(alias + QStringLiteral("/index.htm"), alias));
    // File and folder are spelled differently here, so the answer is right only if both are
    // resolved before they are compared.
    QVERIFY(isInsideFolder(site_ + QStringLiteral("/index.htm"), alias));
    QVERIFY(!isInsideFolder(alias + QStringLiteral("/out.htm"), alias));
    QVERIFY(!isInsideFolder(site_ + QStringLiteral("/index.htm"), scratch_->filePath("none")));
}

void TestFolderBounds::symbolicLinks()
{
    QVERIFY(isSymbolicLink(site_ + QStringLiteral("/out.htm")));
    // The target does not exist, so a check that follows the link would find nothing; the link
    // itself has to be examined.
    QVERIFY(isSymbolicLink(site_ + QStringLiteral("/dangling.htm")));
    QVERIFY(!isSymbolicLink(site_ + QStringLiteral("/index.htm")));
    QVERIFY(!isSymbolicLink(site_ + QStringLiteral("/missing.htm")));
    // A hard link is an ordinary file of the folder.
    const QString hard = site_ + QStringLiteral("/hard.htm");
    // The leading :: picks the POSIX call, which makes a hard link; a plain link() would name the
    // class's own helper for symbolic ones.
    QVERIFY(::link(QFile::encodeName(site_ + QStringLiteral("/index.htm")).constData(),
                   QFile::encodeName(hard).constData()) == 0);
    QVERIFY(!isSymbolicLink(hard));
    QVERIFY(isInsideFolder(hard, site_));
}

QTEST_GUILESS_MAIN(TestFolderBounds)
#include "test_folder_bounds.moc"
