// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Why an outside address could not be confirmed, and what the picture check after a transfer found.
namespace pkp::msg {

inline constexpr const char* kLinkNoHost = "そのホスト名はありません";
inline constexpr const char* kLinkTimedOut = "時間内に応答がありませんでした";
inline constexpr const char* kLinkRefused = "接続を拒否されました";
inline constexpr const char* kLinkCertificate = "サーバーの証明書を確かめられませんでした";
inline constexpr const char* kLinkCancelled = "中止しました";
// %1 the first picture's name, %2 what the host answered, %3 how many.
inline constexpr const char* kCheckPictureMissing =
    "公開先で表示されないイメージがあります: %1 (%2) ほか、全部で %3 個";
inline constexpr const char* kCheckPicturesFine = "ページのイメージ %1 個も公開先で表示されます";

} // namespace pkp::msg
