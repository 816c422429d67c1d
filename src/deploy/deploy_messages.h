// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The transfer's own texts, as the user sees them.
namespace pkp::msg {

// Holds the fixed Japanese texts of the transfer as UTF-8 string constants, to be read with
// QString::fromUtf8(). Those with %1 or %2 are patterns whose places are filled with arg(), so a
// changed wording must keep its numbers.
inline constexpr const char* kCannotReachHost =
    "サーバーに接続できません。ホスト名とポートを確かめて下さい";
inline constexpr const char* kLoginRefused =
    "ログインできませんでした。ユーザー名とパスワード(鍵ファイル)を確かめて下さい";
inline constexpr const char* kHostKeyUnknown = "ホスト鍵が確認されなかったため転送を中止しました";
inline constexpr const char* kHostKeyChanged =
    "サーバーのホスト鍵が以前と違います。なりすましの恐れがあるため転送を中止しました";
inline constexpr const char* kCertificateRefused =
    "サーバーの証明書を確認できませんでした。転送を中止しました";
inline constexpr const char* kTlsUnavailable = "サーバーが暗号化(TLS)に対応していません";
inline constexpr const char* kPermissionDenied = "転送先フォルダに書き込む権限がありません";
inline constexpr const char* kNoSpace = "サーバーの空き容量が足りません";
// Chosen for reply 451, where the server names no cause; kNoSpace is for 452, 552 or a text that
// mentions space or quota.
inline constexpr const char* kServerCannotWrite =
    "サーバーがファイルを書き込めませんでした。サーバーの空き容量を確かめて下さい";
inline constexpr const char* kCannotMakeFolder = "転送先フォルダを作れません";
inline constexpr const char* kNotSshServer =
    "サーバーがSFTPで応答しません。ポート番号と転送方法を確かめて下さい";
inline constexpr const char* kNoCommonCipher = "サーバーと暗号化の方式が合わないため接続できません";
// For a session that had already worked; before the first success the same failure gives
// kCannotReachHost.
inline constexpr const char* kConnectionLost = "サーバーとの接続が切れました";
// The fallback of curlMessage(), which adds libcurl's own text only to this one.
inline constexpr const char* kTransferFailed = "転送に失敗しました";
inline constexpr const char* kCancelled = "転送を中止しました";
// The result of a DeployJob that was given no publishing function.
inline constexpr const char* kNoTransferPart = "転送に使う部品が読み込まれていません";
inline constexpr const char* kBadHost = "ホスト名に誤りがあります";
inline constexpr const char* kBadFolder =
    "転送先フォルダ名に誤りがあります。半角英数字と . _ ~ + - を / で区切って書いて下さい";
inline constexpr const char* kBadRemoteName = "サーバーへ送れないファイル名です";
inline constexpr const char* kPageFileMissing = "ページファイルが見つかりません";
inline constexpr const char* kCannotReadFile = "ファイルを読めません";
// %1 the known_hosts file.
inline constexpr const char* kKnownHostsNotWritten = "ホスト鍵を保存できません (%1)";
inline constexpr const char* kRecordFailed = "転送記録を書き込めません";
// %1 the transfer record's file.
inline constexpr const char* kRecordIsLink =
    "転送記録のファイル %1 がシンボリックリンクのため、転送を中止しました。"
    "リンクを削除してから、もう一度転送して下さい";
inline constexpr const char* kNothingToSend = "転送するファイルはありません";
// %1 files sent, %2 removed pages.
inline constexpr const char* kFilesSent = "%1 個のファイルを転送しました";
// A text of its own, so its count is %1 again and must be filled apart from kFilesSent.
inline constexpr const char* kPagesRemoved = "(削除したページ %1 個)";
// %1 the file names.
inline constexpr const char* kSkippedOutside =
    "次のファイルはフォルダの外にあるファイルへのリンクのため、転送しませんでした: %1";
// %1 the file names.
inline constexpr const char* kSkippedBadName =
    "次のファイルは名前に半角英数字と . _ ~ + - 以外の文字があるため、転送しませんでした: %1";
// %1 the server, %2 the fingerprint of its key.
inline constexpr const char* kAskHostKey =
    "%1 は初めて接続するサーバーです。\nホスト鍵の指紋: %2\nこのサーバーを信頼して接続しますか";

} // namespace pkp::msg
