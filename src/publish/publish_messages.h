#pragma once

// The publishing side's own texts.
namespace pkp::msg {

inline constexpr const char* kNotBareFileName = "ページファイル名が正しくありません";

} // namespace pkp::msg
