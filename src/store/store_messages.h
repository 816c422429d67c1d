#pragma once

// The store's own texts, shown to the user in front of the engine's words.
namespace pkp::msg {

inline constexpr const char* kFileBusy = "ファイルは他のプログラムで使用中です";
inline constexpr const char* kNotADatabase = "データベースファイルではありません";
inline constexpr const char* kDamaged = "ファイルが壊れています";
inline constexpr const char* kCannotOpen = "ファイルを開けません";
inline constexpr const char* kReadOnly = "ファイルに書き込めません";
inline constexpr const char* kDiskFull = "ディスクの空き容量が足りません";
inline constexpr const char* kIoError = "ファイルの読み書きに失敗しました";
inline constexpr const char* kNotAProject = "ぽこぺHTMLのプロジェクトファイルではありません";

} // namespace pkp::msg
