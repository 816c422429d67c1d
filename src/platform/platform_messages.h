// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace pkp::msg {

inline constexpr const char* kAppName = "ぽこぺHTML";
inline constexpr const char* kNoBrowser = "拡張子.HTMに関連付けられているブラウザがありません";
inline constexpr const char* kSetAssociation = "ファイルの関連付けを設定して下さい";
// The job's own error text is appended in parentheses.
inline constexpr const char* kKeyringUnavailable = "パスワードを保存するキーリングを使えません";
inline constexpr const char* kKeyringWaiting =
    "キーリング(パスワードの保管場所)の応答を待っています。\n"
    "キーリングのロック解除を求める窓が出ていれば、そちらに答えて下さい";
inline constexpr const char* kKeyringWaitEnded = "キーリングを待つのをやめました";
// Ends in a colon and a space because the file's path and the reason are appended directly.
inline constexpr const char* kRecentListFailed = "最近使ったファイルの一覧を更新できませんでした: ";

} // namespace pkp::msg
