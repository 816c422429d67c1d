#pragma once

namespace pkp::msg {

inline constexpr const char* kNewPageTitle = "＜新規＞";
inline constexpr const char* kInvalidMainTitle =
    "メインタイトルに無効な文字\",<>等が使用されています";
inline constexpr const char* kInvalidBackName = "戻り先名称に無効な文字\",<>等が使用されています";
inline constexpr const char* kInvalidBackUrl = "戻り先ＵＲＬに無効な文字\",<>等が使用されています";
// A file the program writes would take the open project file's place.
inline constexpr const char* kIndexIsProject =
    "index.htm がプロジェクトファイルと同じ名前のため書き込めません";

} // namespace pkp::msg
