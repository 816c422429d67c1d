// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the start-up version notice and of the compaction and repair commands.
namespace pkp::msg {

// Shown with kReadReadme, one box after the other, when the stored version sorts before this
// program's.
inline constexpr const char* kVersionUp = "バージョンアップされました";
inline constexpr const char* kReadReadme = "使用前に必ずREADME.TXTをお読み下さい";
inline constexpr const char* kVersionOld = "バージョンが古くなりました";
inline constexpr const char* kUseNewVersion =
    "誤動作の恐れがあります 新しいバージョンを御使用下さい";

// Worded as advice but asked as a yes/no question: No gives up the compaction.
inline constexpr const char* kBackupBeforeCompact =
    "ファイルを退避した後に最適化する事を推奨します";
inline constexpr const char* kCompactSourceTitle = "最適化元ファイルの選択";
inline constexpr const char* kCompactDestinationTitle = "最適化先ファイルの選択";
// The parenthesis stays open because failedWith puts the error text and then kErrorTail behind it.
inline constexpr const char* kCompactFailedLead = "データベースの最適化に失敗しました(";
inline constexpr const char* kCompactDone = "データベースの最適化が終了しました";

inline constexpr const char* kBackupBeforeRepair = "ファイルを退避した後に修復する事を推奨します";
inline constexpr const char* kRepairTitle = "修復ファイルの選択";
// Left open for failedWith in the same way.
inline constexpr const char* kRepairFailedLead = "データベースの修復に失敗しました(";
inline constexpr const char* kRepairDone = "データベースの修復が終了しました";

} // namespace pkp::msg
