// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of ｻｲﾄの設定 and of the rewrite it starts.
namespace pkp::msg {

inline constexpr const char* kMenuSiteSettings = "ｻｲﾄの設定(&G)...";
inline constexpr const char* kSiteSettingsTitle = "ｻｲﾄの設定";
inline constexpr const char* kPhoneSettingText = "スマートフォンでも読みやすくする";
inline constexpr const char* kCharsetSettingText = "文字コードをページに書く";
inline constexpr const char* kRobotsSettingText = "検索エンジンに載せない (検索避け)";
inline constexpr const char* kWhatsNewSettingText = "更新履歴を載せる";
inline constexpr const char* kWhatsNewCountText = "件数";
inline constexpr const char* kLastUpdatedSettingText = "最終更新日を載せる";
inline constexpr const char* kSettingsOk = "OK";
inline constexpr const char* kSettingsCancel = "キャンセル";

// %1 files done, %2 files in all.
inline constexpr const char* kRewriteProgress = "ページを書き換えています (%1 / %2)";
inline constexpr const char* kRewriteCancel = "キャンセル";
inline constexpr const char* kRewriteStopped =
    "ページの書き換えを中止しました。残りのページは次にプロジェクトを開いたときに書き換えます";
// Followed by the file and the system's reason.
inline constexpr const char* kRewriteFailed =
    "ページを書き換えられませんでした。次にプロジェクトを開いたときに続きを書き換えます\n";
inline constexpr const char* kSettingsNotStored = "ｻｲﾄの設定を保存できませんでした\n";
// %1 the line to add.
inline constexpr const char* kTheirRobots =
    "フォルダには、このプログラムが作ったものではない robots.txt があるため、そのままにしました。"
    "検索エンジンに載せないようにするには、その robots.txt の「User-agent: "
    "*」の下に次の1行を加えて下さい:\n%1";
// Followed by the system's reason.
inline constexpr const char* kRobotsNotWritten = "robots.txt を書き込めませんでした\n";

} // namespace pkp::msg
