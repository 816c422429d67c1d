// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the site check window and of the check before a transfer.
namespace pkp::msg {

inline constexpr const char* kMenuSiteCheck = "ｻｲﾄの点検(&K)...";
inline constexpr const char* kSiteCheckTitle = "ｻｲﾄの点検";
inline constexpr const char* kSiteCheckListName = "点検の結果";
inline constexpr const char* kSiteCheckColumnPage = "ページ";
inline constexpr const char* kSiteCheckColumnLine = "行";
inline constexpr const char* kSiteCheckColumnWhat = "内容";
inline constexpr const char* kSiteCheckExternal = "外部リンクも確かめる";
inline constexpr const char* kSiteCheckRun = "点検";
inline constexpr const char* kSiteCheckCancel = "キャンセル";
inline constexpr const char* kSiteCheckClose = "閉じる";
inline constexpr const char* kSiteCheckStatusName = "点検の状況";
// %1 faults, %2 pieces of advice.
inline constexpr const char* kSiteCheckSummary = "問題 %1 件、助言 %2 件";
inline constexpr const char* kSiteCheckClean = "問題は見つかりませんでした";
// %1 how many outside addresses.
inline constexpr const char* kSiteCheckFetching = "外部リンク %1 件を確かめています...";
inline constexpr const char* kNoLinkCheck = "外部リンクを確かめられません";
inline constexpr const char* kSiteCheckFetchCancelled = "外部リンクの確認を中止しました";
inline constexpr const char* kIndexNotEditable =
    "index.htm はメインウィンドウの内容から作られるため、ここからは開けません。"
    "ページの一覧やメインタイトルで直して下さい";
// Before a transfer; %1 how many faults.
inline constexpr const char* kAskSendWithFaults =
    "サイトの点検で問題が %1 件見つかりました。このまま送りますか";
inline constexpr const char* kSendAnyway = "送る";
inline constexpr const char* kShowFindings = "点検を表示";
inline constexpr const char* kCancelSending = "キャンセル";

} // namespace pkp::msg
