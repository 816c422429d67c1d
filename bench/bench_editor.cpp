// SPDX-License-Identifier: GPL-3.0-or-later
// A keystroke in the page editor on a large page, beside the same keystroke in a bare box.

#include "bench_project.h"
#include "bench_timing.h"

#include "page_editor.h"
#include "page_file.h"
#include "page_list.h"
#include "page_session.h"
#include "project_database.h"
#include "scripted_platform.h"

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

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
