// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The publishing side's own texts.
namespace pkp::msg {

inline constexpr const char* kNotBareFileName = "ページファイル名が正しくありません";
inline constexpr const char* kNoConverter = "Shift_JISの変換表を読み込めません";

} // namespace pkp::msg
