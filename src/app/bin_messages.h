// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the window of deleted pages.
namespace pkp::msg {

inline constexpr const char* kMenuDeletedPages = "削除したﾍﾟｰｼﾞ(&R)...";
inline constexpr const char* kBinTitle = "削除したページ";
inline constexpr const char* kBinListName = "削除したページ";
inline constexpr const char* kBinRestore = "元に戻す";
inline constexpr const char* kBinPurge = "完全に削除";
inline constexpr const char* kBinClose = "閉じる";
inline constexpr const char* kBinColumnTime = "削除日時";
inline constexpr const char* kBinColumnTitle = "タイトル";
inline constexpr const char* kBinColumnFile = "ファイル名";
inline constexpr const char* kBinColumnText = "内容";
inline constexpr const char* kAskPurge = "完全に削除しますか　元に戻せなくなります";
// Followed by the engine's error text and ")".
inline constexpr const char* kBinUnreadable = "削除したページを読み込めません(";

} // namespace pkp::msg
