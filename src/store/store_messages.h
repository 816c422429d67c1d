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
inline constexpr const char* kTooBig = "値が大きすぎます";
inline constexpr const char* kOutOfMemory = "メモリが足りません";
// A write the file's own rules refused; the column or rule follows in parentheses.
inline constexpr const char* kConstraintUnique = "同じ値がすでにあるため書き込めません";
inline constexpr const char* kConstraintCheck = "ファイルが受け付けない値のため書き込めません";
inline constexpr const char* kConstraintNotNull = "値が空のため書き込めません";
inline constexpr const char* kConstraintOther = "ファイルの決まりに合わないため書き込めません";
// What a file lacks; the name follows in parentheses.
inline constexpr const char* kNoSuchTable = "ファイルにテーブルがありません";
inline constexpr const char* kNoSuchColumn = "ファイルのテーブルに列がありません";
// Any other failure of the engine; its code follows in parentheses.
inline constexpr const char* kEngineFailed = "プロジェクトファイルを読み書きできません";
inline constexpr const char* kEngineCode = "SQLite のエラー番号 %1";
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
inline constexpr const char* kVersionNotFound = "以前の版が見つかりません";
inline constexpr const char* kRepairHint = "ﾌｧｲﾙ > 修復 で修復して下さい";
// Files another tool made that this program cannot keep as they are.
// Followed by the repair hint on a line of its own.
inline constexpr const char* kForeignShapes =
    "プロジェクトファイルのテーブル、インデックス、クエリ (q_Body) またはトリガーが"
    "ぽこぺHTMLのものと異なるため開けません";
inline constexpr const char* kPageLimit =
    "ページの数がぽこぺHTMLで扱える上限を超えているか、ページの並び順 (SortingKey) "
    "が正しくないため開けません (ページは 32767 個まで、並び順は -32768 から 32767 "
    "までの重ならない値です)";

} // namespace pkp::msg
