// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the transfer dialog and its progress window.
namespace pkp::msg {

// Holds the Japanese wording as C string constants, some with %1 and %2 as places for QString::arg
// to fill.
inline constexpr const char* kDeployTitle = "サーバーへ転送";
inline constexpr const char* kPlainFtpWarning =
    "FTPはパスワードと内容を暗号化せずに送ります。できればSFTPかFTPSを使って下さい";
inline constexpr const char* kPlainWebDavWarning =
    "WebDAV (http)はパスワードと内容を暗号化せずに送ります。できればWebDAV (https)を使って下さい";
inline constexpr const char* kHostMissing = "ホスト名を入力して下さい";
inline constexpr const char* kSending = "送信中: %1";
inline constexpr const char* kChecking = "公開URLで確認中: %1";
// The count done comes first and the total second: 3 files of 12 read "ファイル: 3 / 12".
inline constexpr const char* kFilesOfTotal = "ファイル: %1 / %2";
inline constexpr const char* kBytesOfTotal = "バイト: %1 / %2";
inline constexpr const char* kConnecting = "接続しています...";
inline constexpr const char* kCancelling = "中止しています...";

} // namespace pkp::msg
