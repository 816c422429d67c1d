// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace pkp::msg {

// Warnings for an on-demand part that cannot be used; %1 takes the loader's error or the file's
// path.
inline constexpr const char* kOnDemandMissing =
    "サーバーへの転送、キーリング、プレビューに使う部品を読み込めません。"
    "ぽこぺHTMLを入れ直して下さい\n(%1)";
inline constexpr const char* kOnDemandOtherBuild =
    "サーバーへの転送、キーリング、プレビューに使う部品がこのぽこぺHTMLと合いません。"
    "ぽこぺHTMLを入れ直して下さい\n(%1)";
inline constexpr const char* kPreviewAsFile = "ページはサーバーを通さず、ファイルのまま開きます";

} // namespace pkp::msg
