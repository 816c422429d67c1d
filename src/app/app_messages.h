// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window's own texts; what opening and recovery tell is in site_messages.h.

namespace pkp::msg {

inline constexpr const char* kClearHistory = "ファイル履歴を消去しますか";
inline constexpr const char* kErrorTail = ")";

inline constexpr const char* kProjectFilter = "ぽこぺHTML(*.qph)|*.qph";
inline constexpr const char* kOpenTitle = "ファイルを開く";
inline constexpr const char* kNewTitle = "新規作成";
inline constexpr const char* kNewFileName = "新規.qph";
inline constexpr const char* kAppFileMissing = "ぽこぺHTMLのファイルが見つかりません: ";
inline constexpr const char* kNeedsDesktop =
    "ぽこぺHTMLの起動にはデスクトップ環境が必要です (DISPLAY または WAYLAND_DISPLAY "
    "が設定されていません)";
// A display that is named but cannot be reached; the names follow in parentheses.
inline constexpr const char* kDisplayUnavailable = "ぽこぺHTMLはディスプレイを開けませんでした (";
// After kDisplayUnavailable's line when Qt has no plugin for the window system: %1 its name.
inline constexpr const char* kPlatformPluginMissing = ": Qt の %1 プラグインがありません";
// The package that brings the Wayland plugin, named after kPlatformPluginMissing.
inline constexpr const char* kWaylandPluginPackage = " (パッケージ qt6-wayland を入れて下さい)";

// The command line's own answers on the terminal.
inline constexpr const char* kUsage =
    "使い方: pokopehtml [プロジェクトファイル.qph | --help | --version]";
inline constexpr const char* kHelpBody =
    "HTMLを書かずに簡単なホームページを作ります。\n"
    "  プロジェクトファイル.qph  起動と同時に開くプロジェクト (.qph で終わる名前)\n"
    "  --help                    この使い方を表示して終わります\n"
    "  --version                 バージョンを表示して終わります\n";
inline constexpr const char* kUnknownOption = "pokopehtml: 知らないオプションです: ";

} // namespace pkp::msg
