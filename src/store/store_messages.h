// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The store's own texts, shown to the user in front of the engine's words.
namespace pkp::msg {

inline constexpr const char* kFileBusy = "ファイルは他のプログラムで使用中です";
inline constexpr const char* kNotADatabase = "データベースファイルではありません";
inline constexpr const char* kDamaged = "ファイルが壊れています";
inline constexpr const char* kCannotOpen = "ファイルを開けません";
inline constexpr const char* kIsSymbolicLink = "シンボリックリンクのファイルは開けません";
inline constexpr const char* kReadOnly = "ファイルに書き込めません";
inline constexpr const char* kDiskFull = "ディスクの空き容量が足りません";
inline constexpr const char* kIoError = "ファイルの読み書きに失敗しました";
inline constexpr const char* kNotAProject = "ぽこぺHTMLのプロジェクトファイルではありません";

// Opening refuses what it could not use whole; the file name follows in parentheses.
inline constexpr const char* kProjectReadOnly =
    "プロジェクトファイルが読み取り専用のため開けません (";
inline constexpr const char* kProjectFolderReadOnly =
    "プロジェクトファイルのフォルダが読み取り専用のため開けません (";
// Behind the engine's text, on a line of their own.
inline constexpr const char* kMainUnreadable = "設定レコード (t_Main) の一部が読み込めません。";
inline constexpr const char* kPagesUnreadable =
    "ページのレコード (t_Body) の一部が読み込めません。";
inline constexpr const char* kNotInBin = "削除したページが見つかりません";
inline constexpr const char* kRepairHint = "ﾌｧｲﾙ > 修復 で修復して下さい";
// Files another tool made that this program cannot keep as they are.
inline constexpr const char* kForeignQueries =
    "プロジェクトファイルのクエリ (q_Body) またはトリガーがぽこぺHTMLのものと異なるため開けません";
inline constexpr const char* kPageLimit =
    "ページの数がぽこぺHTMLで扱える上限を超えているか、ページの並び順 (SortingKey) "
    "が正しくないため開けません (ページは 32767 個まで、並び順は -32768 から 32767 "
    "までの重ならない値です)";

} // namespace pkp::msg
