// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace pkp::msg {

inline constexpr const char* kNewPageTitle = "＜新規＞";
// %1: the most the editor takes, in megabytes.
inline constexpr const char* kVersionTooLarge =
    "この版は大きすぎるため (%1 MB を超えています)、表示することも戻すこともできません";
inline constexpr const char* kInvalidMainTitle =
    "メインタイトルに無効な文字\",<>等が使用されています";
inline constexpr const char* kInvalidBackName = "戻り先名称に無効な文字\",<>等が使用されています";
inline constexpr const char* kInvalidBackUrl = "戻り先ＵＲＬに無効な文字\",<>等が使用されています";
// A file the program writes would take the open project file's place.
inline constexpr const char* kIndexIsProject =
    "index.htm がプロジェクトファイルと同じ名前のため書き込めません";

// Saving a page.
inline constexpr const char* kNoTitle = "タイトルが入力されていません";
inline constexpr const char* kNoText = "内容が入力されていません";
inline constexpr const char* kInvalidTitle = "タイトルに無効な文字列\",<>等が使用されています";
inline constexpr const char* kEndMarkerInText = "内容に <!q_pkphtm e> は使用できません";
inline constexpr const char* kCounterFull =
    "これ以上ページを追加できません（ページ番号が上限に達しました）";
// Followed by the system's error text and ")".
inline constexpr const char* kPageNotWritten = "ページファイルの保存に失敗しました(";
// Inside the parentheses of kPageNotWritten, before the engine's error text.
inline constexpr const char* kVersionNotRecorded = "以前の版を記録できません: ";
// Deleting into the bin and restoring from it; the system's reason and ")" follow.
inline constexpr const char* kPageNotReadable = "ページファイルを読み込めないため削除できません(";
inline constexpr const char* kPageCeiling =
    "ページ数が上限の 32,767 に達しているため元に戻せません";
// %1: the colour number the bin entry holds.
inline constexpr const char* kRestoredDefaultColor =
    "削除したページの色の番号 (%1) が正しくないため、標準の色で元に戻しました";
inline constexpr const char* kRestoreNotWritten = "ページファイルを書き込めないため元に戻せません(";
inline constexpr const char* kNoProjectOpen = "プロジェクトが開かれていません";
inline constexpr const char* kPageIsProject = "ページファイル名がプロジェクトファイルと同じです";
// %1 the page's file name.
inline constexpr const char* kPageFileOutside =
    "ページファイル %1 はプロジェクトのフォルダの外にあるファイルへのリンクのため、開けません";

// Pictures picked or dropped into a page. The copy's failure is followed by its reason.
inline constexpr const char* kPictureNotCopied =
    "イメージファイルをサイトのフォルダにコピーできません";
inline constexpr const char* kNotAPicture =
    "挿入できるイメージは png, jpg, jpeg, gif, webp, svg のファイルです";

// Creating a project.
inline constexpr const char* kNotAProjectName =
    "プロジェクトファイルの名前は .qph で終わる名前にして下さい";
// "このフォルダには index.htm があります。新しいサイトで置き換えますか", the files named.
inline constexpr const char* kReplaceSiteLead = "このフォルダには ";
inline constexpr const char* kReplaceSiteTail = " があります。新しいサイトで置き換えますか";
inline constexpr const char* kFileNameSeparator = "、";
inline constexpr const char* kMoreFilesLead = " ほか ";
inline constexpr const char* kMoreFilesTail = " 個のファイル";
inline constexpr const char* kFolderHasProject =
    "このディレクトリには既にｑｐｈファイルが存在します";

// Opening, converting and creating a project.
// What a project brought in its titles and back link that no entry check lets through; the
// fields and pages changed follow, one a line.
inline constexpr const char* kRefusedReplaced =
    "次の項目に使用できない文字 (\",<> タブ 改行など) が含まれていたため、空白に置き換えました";
inline constexpr const char* kFieldMainTitle = "メインタイトル";
inline constexpr const char* kFieldBackName = "戻り先名称";
inline constexpr const char* kFieldBackUrl = "戻り先ＵＲＬ";
// %1 the page's row in the list, %2 its title as it now reads.
inline constexpr const char* kChangedPage = "ページ %1「%2」";
// %1 the page's row, %2 its file name as it now reads, when only the name changed.
inline constexpr const char* kChangedPageFile = "ページ %1 のファイル名「%2」";
// %1 how many more pages changed.
inline constexpr const char* kMoreChangedPages = "ほか %1 ページ";
inline constexpr const char* kFileNotFound = "ファイルが見つかりません";
inline constexpr const char* kNewerVersionLead = "このファイルは新しいバージョン (v";
inline constexpr const char* kOlderVersionLead = "このファイルは古いバージョン (v";
inline constexpr const char* kVersionTail = ") で作成されています";
inline constexpr const char* kNewerMayFail =
    "問題が発生するかもしれません 詳細情報についてヘルプで確認後に実行して下さい";
inline constexpr const char* kOpenNewer = "このファイルを開きますか";
inline constexpr const char* kBackupBeforeConvert =
    "変換ツールにより自動的に新しい形式に変換できますが、事前のバックアップをお勧めします";
inline constexpr const char* kAskConvert = "このファイルを新しいバージョンの形式に変換しますか";
inline constexpr const char* kConvertDone = "変換が終了しました 再度ファイルを開いて下さい";
inline constexpr const char* kAbortOtherFolder =
    "処理を中断します  他のディレクトリに作成して下さい";
inline constexpr const char* kTemplateMissing = "ぽこぺHTMLのデフォルトqphファイルが見つかりません";
inline constexpr const char* kCheckTemplate =
    "アプリケーションパスにq_pkphtm.qpaがあるか否かチェックして下さい";

// A page the editor kept when the desktop session ended without leave to ask.
inline constexpr const char* kDraftFound =
    "前回の終了時に保存されていないページの編集内容があります";
inline constexpr const char* kAskResumeDraft =
    "編集を再開しますか (いいえ を選ぶと編集内容は破棄されます)";
// The main window's fields the project refused when the session ended without leave to ask.
inline constexpr const char* kAskResumeFields =
    "前回の終了時に保存できなかったメインタイトル・戻り先名称・戻り先URLの入力内容があります。"
    "入力欄に戻しますか (いいえ を選ぶと入力内容は破棄されます)";

// The page list commands and the commit.
inline constexpr const char* kStoreFailedLead = "プロジェクトファイルに保存できませんでした(";
inline constexpr const char* kIndexFailedLead = "index.htmを書き込めませんでした(";
inline constexpr const char* kNoPages = "新規作成または既存のファイルを選択して下さい";
inline constexpr const char* kSelectToUpdate = "変更するタイトルを選択して下さい";
inline constexpr const char* kSelectToDelete = "削除するタイトルを選択して下さい";
inline constexpr const char* kCannotDeleteNew = "＜新規＞ は削除できません";
inline constexpr const char* kAskDelete = "削除しますか";
inline constexpr const char* kSelectToMove = "移動するタイトルを選択して下さい";
inline constexpr const char* kCannotMoveUp = "上に移動できません";
inline constexpr const char* kCannotMoveDown = "下に移動できません";

// Start-up.
inline constexpr const char* kProgramName = "ぽこぺHTML";
inline constexpr const char* kBadFileName = "ファイル名に誤りがあります";
inline constexpr const char* kAboutLead = "ぽこぺHTML v";

} // namespace pkp::msg
