// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the site check says about each place it lists; %1 is the address or name as written.
namespace pkp::msg {

inline constexpr const char* kFindMissingLink = "リンク先のファイル %1 がありません";
// %2 the file that is there, spelt otherwise.
inline constexpr const char* kFindLinkCase =
    "リンク先 %1 は実際のファイル %2 と大文字・小文字が違います（公開先のサーバーでは開けません）";
inline constexpr const char* kFindLinkOutside = "リンク先 %1 はサイトのフォルダの外にあります";
inline constexpr const char* kFindLinkComputerPath =
    "リンク先 %1 はこのコンピュータの場所で書かれています（公開すると開けません）";
inline constexpr const char* kFindMissingPicture = "イメージ %1 がありません";
inline constexpr const char* kFindPictureCase =
    "イメージ %1 は実際のファイル %2 "
    "と大文字・小文字が違います（公開先のサーバーでは表示されません）";
inline constexpr const char* kFindPictureOutside = "イメージ %1 はサイトのフォルダの外にあります";
inline constexpr const char* kFindPictureComputerPath =
    "イメージ %1 はこのコンピュータの場所で書かれています（公開すると表示されません）";
inline constexpr const char* kFindPictureUnquoted =
    "イメージ名 %1 は空白などを含むのに引用符 \" で囲まれていません（ブラウザは %2 "
    "までしか読みません）";
inline constexpr const char* kFindPictureNeedsQuotes =
    "イメージ名 %1 は引用符 \" で囲む必要のある文字を含んでいます";
inline constexpr const char* kFindPictureType =
    "イメージ %1 はブラウザが表示できない種類のファイルです";
// %2 the name after "#".
inline constexpr const char* kFindMissingAnchor = "リンク先 %1 に名前 %2 の場所がありません";
inline constexpr const char* kFindNoAlt = "（助言）イメージ %1 に代わりの文字 (alt) がありません";
inline constexpr const char* kFindUnreadable = "ページファイル %1 を読めません (%2)";
inline constexpr const char* kPageNameNotBare = "フォルダの外を指す名前のため読みません";
inline constexpr const char* kPageIsLink =
    "シンボリックリンクのため読みません。フォルダの外を指しているかもしれません";
// Outside links; %2 what the host answered.
inline constexpr const char* kFindExternalMissing = "リンク先が見つかりません: %1 (%2)";
inline constexpr const char* kFindExternalUnverified = "確かめられませんでした: %1 (%2)";

} // namespace pkp::msg
