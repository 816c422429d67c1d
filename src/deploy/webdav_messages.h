// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a WebDAV server's answers mean to the user.
namespace pkp::msg {

inline constexpr const char* kNotWebDavServer =
    "サーバーがWebDAVで応答しません。ポート番号、転送方法と転送先フォルダを確かめて下さい";
// %1 the address the server sent the program to.
inline constexpr const char* kDavRedirected =
    "サーバーが別のアドレス (%1) へ案内しています。転送方法と転送先フォルダを確かめて下さい";
inline constexpr const char* kDavLocked =
    "サーバー上のファイルがロックされているため書き込めません";

} // namespace pkp::msg
