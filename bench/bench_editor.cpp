// SPDX-License-Identifier: GPL-3.0-or-later
// A keystroke in the page editor on a large page, beside the same keystroke in a bare box.

#include "bench_project.h"
#include "bench_targets.h"
#include "bench_timing.h"

#include "page_editor.h"
#include "page_file.h"
#include "page_list.h"
#include "page_session.h"
#include "preview_pane.h"
#include "project_database.h"
#include "scripted_platform.h"
#include "ui_metrics.h"
#include "versions_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <optional>
#include <random>
#include <thread>

namespace {

using bench::Clock;

// About a megabyte of page text in lines of a diary.
QString largeText()
{
    const QString line = QStringLiteral("今日は京都の嵐山を歩きました。紅葉がとても綺麗でした。\n");
    return line.repeated(1024 * 1024 / (line.size() * 2));
}

template <typename Box> void typeInto(benchmark::State& bench, Box* box)
{
    for (auto _ : bench) {
        const auto start = Clock::now();
        box->insertPlainText(QStringLiteral("あ"));
        bench.SetIterationTime(bench::seconds(Clock::now() - start));
    }
}

// About a megabyte of page text full of markup: links, emphasis, references and comments.
QString largeMarkup()
{
    const QString line =
        QStringLiteral("<b>今日は</b>京都の<a href=\"qph00001.htm\">嵐山</a>を歩きました &amp; "
                       "<font COLOR=\"#FF0000\">紅葉</font><!-- メモ -->\n");
    return line.repeated(1024 * 1024 / (line.size() * 2));
}

// A few words at the end of a line, then on to the next one, as a person writes: one
// character per iteration, the move to the next line every 16 of them untimed.
void typeLines(benchmark::State& bench, QPlainTextEdit* box)
{
    QTextCursor line(box->document()->findBlockByNumber(box->blockCount() / 2));
    line.movePosition(QTextCursor::EndOfBlock);
    box->setTextCursor(line);
    int typed = 0;
    for (auto _ : bench) {
        if (++typed % 16 == 0) {
            line = box->textCursor();
            line.movePosition(QTextCursor::NextBlock);
            line.movePosition(QTextCursor::EndOfBlock);
            box->setTextCursor(line);
        }
        const auto start = Clock::now();
        box->insertPlainText(QStringLiteral("あ"));
        bench.SetIterationTime(bench::seconds(Clock::now() - start));
    }
}

// The page editor open on one page of the project that holds `text`, as the user has it.
class EditorOnPage {
public:
    explicit EditorOnPage(const QString& text)
    {
        const std::vector<pkp::PageRow> rows = bench::makePages(1);
        if (!project_.ok() || !database_.open(project_.file()) ||
            !pkp::writePageFile(project_.folder(), rows[0].fileName, rows[0].title, 1, text).ok())
            return;
        pages_.reset(pkp::pageFileName(1), rows);
        pages_.select(1);
        session_.emplace(pages_, database_);
        editor_.emplace(pkp::EditorContext{*session_, prompter_, chooser_, launcher_,
                                           project_.folder(), QStringLiteral("bench")});
        editor_->show();
    }

    // The editor's text box; null when the page could not be made.
    QPlainTextEdit* box()
    {
        return editor_ ? editor_->findChild<QPlainTextEdit*>(QStringLiteral("txt_Edit")) : nullptr;
    }
    pkp::PreviewPane* preview()
    {
        return editor_ ? editor_->findChild<pkp::PreviewPane*>(QStringLiteral("txt_Preview"))
                       : nullptr;
    }
    QAction* previewShown()
    {
        return editor_ ? editor_->findChild<QAction*>(QStringLiteral("mnu_View_Preview")) : nullptr;
    }

private:
    bench::ProjectCopy project_{1};
    pkp::ProjectDatabase database_;
    pkp::PageList pages_;
    ScriptedPrompter prompter_;
    QueuedFileChooser chooser_;
    RecordingLauncher launcher_;
    std::optional<pkp::PageSession> session_;
    std::optional<pkp::PageEditor> editor_;
};

// Typing into the page editor's own box on a 1 MB page full of markup: highlight:1 as the
// user has it, highlight:0 with its markup colouring taken away (the font it left unshaped
// stays so), which leaves what the colours themselves cost.
void BM_Keystroke(benchmark::State& bench)
{
    EditorOnPage page(largeMarkup());
    QPlainTextEdit* box = page.box();
    if (!box) {
        bench.SkipWithError("cannot make the page");
        return;
    }
    if (bench.range(0) == 0)
        delete box->document()->findChild<QSyntaxHighlighter*>();
    typeLines(bench, box);
}

// The same typing in a bare box holding the same page.
void BM_KeystrokeBareBox(benchmark::State& bench)
{
    QPlainTextEdit box;
    box.setPlainText(largeMarkup());
    box.show();
    typeLines(bench, &box);
}

void BM_EditorKeystroke(benchmark::State& bench)
{
    EditorOnPage page(largeText());
    QPlainTextEdit* box = page.box();
    if (!box) {
        bench.SkipWithError("cannot make the page");
        return;
    }
    box->moveCursor(QTextCursor::End);
    typeInto(bench, box);
}

void BM_TextBoxKeystroke(benchmark::State& bench)
{
    QPlainTextEdit box;
    box.setPlainText(largeText());
    box.show();
    box.moveCursor(QTextCursor::End);
    typeInto(bench, &box);
}

// Page text of about `bytes` bytes, in the diary's lines.
QString textOfBytes(qsizetype bytes)
{
    const QString line = QStringLiteral("今日は京都の嵐山を歩きました。紅葉がとても綺麗でした。\n");
    return line.repeated(std::max<qsizetype>(1, bytes / (line.size() * 2)));
}

// Lets the window's events run until `done` holds or `ms` have passed.
template <typename Done> bool spinUntil(Done done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void sendKey(QObject* box, const QString& text)
{
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}, text));
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, {}, text));
}

// A key sent from outside the window's thread, as the desktop delivers it, at a moment while
// the preview pane makes its page; timed from the send until the key is in the text box.
void BM_KeyDuringPreview(benchmark::State& bench)
{
    EditorOnPage page(textOfBytes(bench.range(0)));
    QPlainTextEdit* box = page.box();
    pkp::PreviewPane* preview = page.preview();
    if (!box || !preview || !spinUntil([&] { return preview->isVisible(); }, 5000)) {
        bench.SkipWithError("cannot make the page");
        return;
    }
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    // How long one page takes to make, from the start of the render until it is shown.
    QElapsedTimer whole;
    whole.start();
    preview->renderNow();
    if (!spinUntil([&] { return !preview->isRendering(); }, 60000)) {
        bench.SkipWithError("the preview never finished");
        return;
    }
    const qint64 renderNs = std::max<qint64>(whole.nsecsElapsed(), 1'000'000);

    std::atomic<Clock::time_point::rep> sentAt{0};
    Clock::time_point arrivedAt;
    bool arrived = false;
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [&] {
        arrivedAt = Clock::now();
        arrived = true;
    });
    std::mt19937 random(27);
    std::uniform_int_distribution<qint64> moment(0, renderNs * 9 / 10);
    for (auto _ : bench) {
        arrived = false;
        const qint64 wait = moment(random);
        std::thread sender([&, wait] {
            std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
            sentAt = Clock::now().time_since_epoch().count();
            sendKey(box, QStringLiteral("a"));
        });
        // What the window's thread does to start the page counts: the key may come then.
        preview->renderNow();
        const bool came = spinUntil([&] { return arrived; }, 60000);
        sender.join();
        const Clock::time_point sent{Clock::duration(sentAt.load())};
        bench.SetIterationTime(bench::seconds(arrivedAt - sent));
        if (!came || !spinUntil([&] { return !preview->isRendering(); }, 60000)) {
            bench.SkipWithError("the key or the page never came");
            break;
        }
    }
}

// A key on a 1 MB page until the area it changed is painted: the editor's box with its
// preview shown or hidden, and a bare box, both painted through QWidget::grab of that area.
template <typename Box> void keyUntilPainted(benchmark::State& bench, Box* box)
{
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    for (auto _ : bench) {
        const auto start = Clock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, {}, QStringLiteral("あ"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, {}, QStringLiteral("あ"));
        QApplication::sendEvent(box, &press);
        QApplication::sendEvent(box, &release);
        const QRect changed = box->cursorRect().adjusted(-60, -2, 60, 2);
        benchmark::DoNotOptimize(box->viewport()->grab(changed));
        bench.SetIterationTime(bench::seconds(Clock::now() - start));
        QCoreApplication::processEvents();
    }
}

void BM_KeystrokePainted(benchmark::State& bench)
{
    EditorOnPage page(largeText());
    QPlainTextEdit* box = page.box();
    QAction* shown = page.previewShown();
    if (!box || !shown) {
        bench.SkipWithError("cannot make the page");
        return;
    }
    shown->setChecked(bench.range(0) != 0);
    keyUntilPainted(bench, box);
}

void BM_KeystrokePaintedBareBox(benchmark::State& bench)
{
    QPlainTextEdit box;
    box.setPlainText(largeText());
    box.show();
    keyUntilPainted(bench, &box);
}

// Saving a new page when HtmlCounter lags behind the names listed (an old or edited project):
// every listed name from the counter on has to be passed over.
void BM_SaveNewPage(benchmark::State& bench)
{
    const int count = int(bench.range(0));
    bench::ProjectCopy project(count);
    pkp::ProjectDatabase database;
    pkp::PageList pages;
    pkp::PageSession session(pages, database);
    if (!project.ok() || !database.open(project.file()) || !database.storeHtmlCounter(0)) {
        bench.SkipWithError("cannot open the project");
        return;
    }
    pages.reset(pkp::pageFileName(0), bench::makePages(count - 1));
    for (auto _ : bench) {
        pages.select(0);
        const auto start = Clock::now();
        const bool saved =
            session.save({QStringLiteral("新しい旅"), QStringLiteral("本文"), 1}).ok();
        bench.SetIterationTime(bench::seconds(Clock::now() - start));
        if (!saved || pages.row(1).fileName != pkp::pageFileName(count - 1)) {
            bench.SkipWithError("save failed");
            break;
        }
        pages.removeRow(1);
        pages.setRow(0, {pkp::PageList::newPageTitle(), pkp::pageFileName(0), 1});
        if (!database.storeHtmlCounter(0)) {
            bench.SkipWithError("cannot put the counter back");
            break;
        }
    }
}

} // namespace

BENCHMARK(BM_SaveNewPage)
    ->ArgName("pages")
    ->Arg(1000)
    ->Arg(32767)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke)
    ->ArgName("highlight")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeBareBox)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditorKeystroke)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextBoxKeystroke)->UseManualTime()->Unit(benchmark::kMicrosecond);
namespace {

// A page with 50 earlier versions of some forty lines each, the session having shown it.
class PageWithVersions {
public:
    PageWithVersions()
    {
        const std::vector<pkp::PageRow> rows = bench::makePages(1);
        file_ = rows[0].fileName;
        if (!project_.ok() || !database_.open(project_.file()) ||
            !pkp::writePageFile(project_.folder(), file_, rows[0].title, 1, text(0)))
            return;
        std::vector<pkp::PageVersion> versions;
        for (int i = 1; i <= 50; ++i) {
            versions.push_back(
                {0, QStringLiteral("2026-12-%1T10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                 rows[0].title, 1, text(i)});
        }
        if (!database_.history().record(file_, std::move(versions)))
            return;
        pages_.reset(pkp::pageFileName(1), rows);
        pages_.select(1);
        session_.emplace(pages_, database_);
        session_->load();
    }
    pkp::PageSession* session() { return session_ ? &*session_ : nullptr; }

    static QString text(int version)
    {
        QString text;
        for (int line = 0; line < 40; ++line)
            text += QStringLiteral("%1日目　朝から雨でしたが、午後には晴れて散歩に出ました。\n")
                        .arg(line + version);
        return text;
    }

private:
    bench::ProjectCopy project_{1};
    pkp::ProjectDatabase database_;
    pkp::PageList pages_;
    QString file_;
    std::optional<pkp::PageSession> session_;
};

// ﾌｧｲﾙ > 以前の版 until the window is painted: the versions read, the dialog made and shown.
void BM_VersionsDialog(benchmark::State& bench)
{
    PageWithVersions page;
    pkp::PageSession* session = page.session();
    if (!session) {
        bench.SkipWithError("cannot make the versions");
        return;
    }
    for (auto _ : bench) {
        std::optional<pkp::VersionsDialog> dialog;
        const bool shown = bench::timed(bench, [&] {
            auto versions = session->versionSummaries();
            if (!versions || versions->size() != 50)
                return false;
            dialog.emplace(std::move(*versions),
                           [session](std::int64_t id) { return session->versionToShow(id); });
            dialog->show();
            benchmark::DoNotOptimize(dialog->grab());
            return true;
        });
        if (!shown) {
            bench.SkipWithError("the versions are not all there");
            break;
        }
    }
}

// A dialog of the same widgets holding the same 50 rows and text, filled directly.
void BM_VersionsDialogFloor(benchmark::State& bench)
{
    QStringList times;
    QStringList texts;
    for (int i = 50; i >= 1; --i) {
        times << QStringLiteral("2026/12/%1 10:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        texts << PageWithVersions::text(i);
    }
    const QString title = bench::makePages(1)[0].title;
    for (auto _ : bench) {
        std::optional<QDialog> dialog;
        bench::timed(bench, [&] {
            dialog.emplace();
            auto* layout = new QVBoxLayout(&*dialog);
            auto* list = new QTreeWidget(&*dialog);
            list->setRootIsDecorated(false);
            list->setHeaderLabels(
                {QStringLiteral("日時"), QStringLiteral("タイトル"), QStringLiteral("大きさ")});
            for (int i = 0; i < 50; ++i)
                new QTreeWidgetItem(list, {times[i], title, QString::number(texts[i].size())});
            layout->addWidget(list);
            auto* view = new QPlainTextEdit(&*dialog);
            view->setReadOnly(true);
            view->setLineWrapMode(QPlainTextEdit::NoWrap);
            view->setFont(pkp::namedFont(pkp::kMincho, 11.25));
            view->setPlainText(texts[0]);
            layout->addWidget(view, 1);
            auto* buttons = new QDialogButtonBox(&*dialog);
            buttons->addButton(QStringLiteral("戻す"), QDialogButtonBox::AcceptRole);
            buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
            layout->addWidget(buttons);
            dialog->resize(640, 480);
            list->setCurrentItem(list->topLevelItem(0));
            dialog->show();
            benchmark::DoNotOptimize(dialog->grab());
            return true;
        });
    }
}

} // namespace

BENCHMARK(BM_VersionsDialog)
    ->ArgName("versions")
    ->Arg(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersionsDialogFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_KeyDuringPreview)
    ->ArgName("bytes")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokePainted)
    ->ArgName("preview")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokePaintedBareBox)->UseManualTime()->Unit(benchmark::kMicrosecond);

namespace {

const bool kTargets[] = {
    bench::timeTarget("BM_KeyDuringPreview/bytes:10000", 16),
    bench::timeTarget("BM_KeyDuringPreview/bytes:100000", 16),
    bench::timeTarget("BM_KeyDuringPreview/bytes:1000000", 16),
    bench::ratioTarget("BM_KeystrokePainted/preview:1", "BM_KeystrokePaintedBareBox", 1.3),
    bench::ratioTarget("BM_KeystrokePainted/preview:0", "BM_KeystrokePaintedBareBox", 1.3),
    bench::ratioTarget("BM_VersionsDialog/versions:50", "BM_VersionsDialogFloor", 2),
};

} // namespace
