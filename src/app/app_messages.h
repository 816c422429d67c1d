#pragma once

// The main window's own texts.
namespace pkp::msg {

inline constexpr const char* kBadFileName = "ファイル名に誤りがあります";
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
inline constexpr const char* kClearHistory = "ファイル履歴を消去しますか";
inline constexpr const char* kStoreFailedLead = "プロジェクトファイルに保存できませんでした(";
inline constexpr const char* kIndexFailedLead = "index.htmを書き込めませんでした(";
inline constexpr const char* kErrorTail = ")";

inline constexpr const char* kNoPages = "新規作成または既存のファイルを選択して下さい";
inline constexpr const char* kSelectToUpdate = "変更するタイトルを選択して下さい";
inline constexpr const char* kSelectToDelete = "削除するタイトルを選択して下さい";
inline constexpr const char* kCannotDeleteNew = "＜新規＞ は削除できません";
inline constexpr const char* kAskDelete = "削除しますか";
inline constexpr const char* kSelectToMove = "移動するタイトルを選択して下さい";
inline constexpr const char* kCannotMoveUp = "上に移動できません";
inline constexpr const char* kCannotMoveDown = "下に移動できません";

// A page the editor kept when the desktop session ended without leave to ask.
inline constexpr const char* kDraftFound =
    "前回の終了時に保存されていないページの編集内容があります";
inline constexpr const char* kAskResumeDraft =
    "編集を再開しますか (いいえ を選ぶと編集内容は破棄されます)";

// The main window's fields the project refused when the session ended without leave to ask.
inline constexpr const char* kAskResumeFields =
    "前回の終了時に保存できなかったメインタイトル・戻り先名称・戻り先URLの入力内容があります。"
    "入力欄に戻しますか (いいえ を選ぶと入力内容は破棄されます)";

inline constexpr const char* kProjectFilter = "ぽこぺHTML(*.qph)|*.qph";
inline constexpr const char* kOpenTitle = "ファイルを開く";
inline constexpr const char* kNewTitle = "新規作成";
inline constexpr const char* kNewFileName = "新規.qph";
inline constexpr const char* kAboutLead = "ぽこぺHTML v";
inline constexpr const char* kAppFileMissing = "ぽこぺHTMLのファイルが見つかりません: ";
inline constexpr const char* kNeedsDesktop =
    "ぽこぺHTMLの起動にはデスクトップ環境が必要です (DISPLAY または WAYLAND_DISPLAY "
    "が設定されていません)";
// A display that is named but cannot be reached; the names follow in parentheses.
inline constexpr const char* kDisplayUnavailable = "ぽこぺHTMLはディスプレイを開けませんでした (";

// The command line's own answers on the terminal.
inline constexpr const char* kUsage =
    "使い方: pokopehtml [プロジェクトファイル.qph | --help | --version]";
inline constexpr const char* kHelpBody =
    "HTMLを書かずに簡単なホームページを作ります。\n"
    "  プロジェクトファイル.qph  起動と同時に開くプロジェクト (.qph で終わる名前)\n"
    "  --help                    この使い方を表示して終わります\n"
    "  --version                 バージョンを表示して終わります\n";
inline constexpr const char* kUnknownOption = "pokopehtml: 知らないオプションです: ";

} // namespace pkp::msg
