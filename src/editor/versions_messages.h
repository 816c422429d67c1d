// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the page editor's list of earlier versions.
namespace pkp::msg {

inline constexpr const char* kMenuVersions = "以前の版(&V)...";
inline constexpr const char* kVersionsTitle = "以前の版";
inline constexpr const char* kVersionsListName = "以前の版";
inline constexpr const char* kVersionsViewName = "内容";
inline constexpr const char* kVersionsRestore = "戻す";
inline constexpr const char* kVersionsClose = "閉じる";
inline constexpr const char* kVersionsColumnTime = "日時";
inline constexpr const char* kVersionsColumnTitle = "タイトル";
inline constexpr const char* kVersionsColumnSize = "大きさ";
// The size column: the number of characters, then this.
inline constexpr const char* kVersionsSizeUnit = " 文字";
// The size column of a version larger than the editor takes.
inline constexpr const char* kVersionsTooLarge = "大きすぎます";
// Followed by the engine's error text and ")".
inline constexpr const char* kVersionsUnreadable = "以前の版を読み込めません(";

} // namespace pkp::msg
