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

// Saving a page.
inline constexpr const char* kNoTitle = "タイトルが入力されていません";
inline constexpr const char* kNoText = "内容が入力されていません";
inline constexpr const char* kInvalidTitle = "タイトルに無効な文字列\",<>等が使用されています";
inline constexpr const char* kEndMarkerInText = "内容に <!q_pkphtm e> は使用できません";
inline constexpr const char* kCounterFull =
    "これ以上ページを追加できません（ページ番号が上限に達しました）";
// Followed by the system's error text and ")".
inline constexpr const char* kPageNotWritten = "ページファイルの保存に失敗しました(";
inline constexpr const char* kNoProjectOpen = "プロジェクトが開かれていません";
inline constexpr const char* kPageIsProject = "ページファイル名がプロジェクトファイルと同じです";

// Pictures picked or dropped into a page. The copy's failure is followed by its reason.
inline constexpr const char* kPictureNotCopied =
    "イメージファイルをサイトのフォルダにコピーできません";
inline constexpr const char* kNotAPicture =
    "挿入できるイメージは png, jpg, jpeg, gif, webp, svg のファイルです";

// Creating a project.
inline constexpr const char* kNotAProjectName =
    "プロジェクトファイルの名前は .qph で終わる名前にして下さい";
inline constexpr const char* kFolderHasProject =
    "このディレクトリには既にｑｐｈファイルが存在します";

} // namespace pkp::msg
