// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The page session's texts, which the editor shows.
#include "site_messages.h"

// The page editor's and the insertion dialogs' own texts.
namespace pkp::msg {

// Questions and notices of the editor.
inline constexpr const char* kSaveAsNew = "新規として保存します";
inline constexpr const char* kSaveOnClose = "編集結果を保存しますか";
inline constexpr const char* kSaveBeforePreview = "ブラウザでの確認前に保存する必要があります";
inline constexpr const char* kOverwrite = "上書き保存しますか";
// Tells the user that reading a file adds to the text and does not replace it, so the reading code
// must append for this to stay true.
inline constexpr const char* kReadAppends = "読み込んだ内容は現在の内容の後ろにセットされます";

// File > read.
inline constexpr const char* kReadTitle = "ファイルから読込み";
// Pairs of caption and pattern, all split by "|": the first shows "ﾃｷｽﾄ(*.txt)" and matches *.txt,
// the second matches *.*. A missing bar would shift captions and patterns against each other.
inline constexpr const char* kReadFilter = "ﾃｷｽﾄ(*.txt)|*.txt|全てのﾌｧｲﾙ(*.*)|*.*";
// A file name, not a text to translate.
inline constexpr const char* kHelpFile = "help.htm";

// Frames of the editor.
inline constexpr const char* kTitleFrame = "タイトル";
// The frame's caption has a space between its two characters and kTextBoxName has none, so one
// cannot stand in for the other.
inline constexpr const char* kTextFrame = "内 容";
inline constexpr const char* kTitleBoxName = "タイトル";
inline constexpr const char* kTextBoxName = "内容";

// Menus of the editor.
inline constexpr const char* kMenuFile = "ﾌｧｲﾙ(&F)";
// The letter after "&" is the entry's access key in Qt and should differ from its neighbours' in
// the same menu: R, S, N and X here. Cut can use X again because it sits in another menu.
inline constexpr const char* kMenuRead = "ﾌｧｲﾙから読込み(&R)";
inline constexpr const char* kMenuSave = "保存(&S)";
inline constexpr const char* kMenuNewSave = "新規として保存(&N)";
inline constexpr const char* kMenuClose = "閉じる(&X)";
inline constexpr const char* kMenuEdit = "編集(&E)";
inline constexpr const char* kMenuCut = "切り取り(&X)";
inline constexpr const char* kMenuCopy = "ｺﾋﾟｰ(&C)";
inline constexpr const char* kMenuPaste = "貼り付け(&V)";
inline constexpr const char* kMenuView = "表示(&V)";
inline constexpr const char* kMenuBrowse = "ﾌﾞﾗｳｻﾞで確認(&B)";
inline constexpr const char* kMenuHtml = "HTML(&H)";
// Caption of the submenu that ColorMenu fills with its seven entries.
inline constexpr const char* kMenuColorSelect = "ﾊﾞｯｸｶﾗｰ(&C)";
inline constexpr const char* kMenuLink = "ﾘﾝｸ(&L)";
inline constexpr const char* kMenuWord = "文字強調(&W)";
inline constexpr const char* kMenuHline = "水平線(&H)";
inline constexpr const char* kMenuImage = "ｲﾒｰｼﾞ(&I)";
inline constexpr const char* kMenuRuby = "ﾙﾋﾞ(&R)...";
inline constexpr const char* kMenuHelp = "ﾍﾙﾌﾟ(&C)";
inline constexpr const char* kMenuHelpIndex = "目次(&C)";

// The insertion dialogs.
inline constexpr const char* kOk = "O K";
inline constexpr const char* kCancel = "Cancel";
inline constexpr const char* kWordFrame = "強調文字";
inline constexpr const char* kWordBoxName = "強調文字";
inline constexpr const char* kBold = "太字";
inline constexpr const char* kRed = "赤字";
inline constexpr const char* kBlink = "点滅";
inline constexpr const char* kCenter = "中央";
// The caption tells the user that the name is above and the URL below; the two boxes must keep
// that order.
inline constexpr const char* kLinkFrame = "リンク先 (上:名称 / 下:URL)";
inline constexpr const char* kLinkNameBoxName = "リンク先名称";
inline constexpr const char* kLinkUrlBoxName = "リンク先URL";
inline constexpr const char* kImageFrame = "イメージファイル名";
inline constexpr const char* kImageBoxName = "イメージファイル名";
inline constexpr const char* kImageNameInvalid = "イメージファイル名が正しくありません";
inline constexpr const char* kImageTypeOnly =
    "挿入可能なイメージはＰＮＧ、ＪＰＧ（ＪＰＥＧ）、ＧＩＦ、ＷｅｂＰおよびＳＶＧのみです";
// A typed name that leads to no picture of the site; asked with No as the default.
inline constexpr const char* kImageNotInSite =
    "そのファイルはサイトのフォルダにありません。このまま挿入しますか";
inline constexpr const char* kCopyIntoSite = "サイトにコピーして挿入";
inline constexpr const char* kYes = "はい";
inline constexpr const char* kNo = "いいえ";

// Picking pictures and pages in the insertion dialogs.
inline constexpr const char* kBrowse = "参照...";
inline constexpr const char* kPickPictureTitle = "イメージファイルの選択";
// Again caption and pattern pairs; inside a pattern, spaces part the extensions. The six listed
// cover the five types kImageTypeOnly names, as JPEG has two, so a new type changes both texts.
inline constexpr const char* kPictureFilter =
    "ｲﾒｰｼﾞ(*.png *.jpg *.jpeg *.gif *.webp *.svg)|*.png *.jpg *.jpeg *.gif *.webp *.svg|"
    "全てのﾌｧｲﾙ(*.*)|*.*";
inline constexpr const char* kSitePagesName = "サイトのページ";
inline constexpr const char* kAltLabel = "代わりの文字(alt)";
inline constexpr const char* kAltBoxName = "代わりの文字";
inline constexpr const char* kShrinkCaption = "大きな写真を縮める";
inline constexpr const char* kLongSideLabel = "長辺";
inline constexpr const char* kLongSideName = "長辺";
// This and the next text say opposite things about the place and camera data in a copied picture:
// removed here, kept there. The one shown must match how the copy is really made.
inline constexpr const char* kCopyLeavesCameraData =
    "コピーする写真からは撮影場所やカメラの情報を取り除きます";
inline constexpr const char* kCopyKeepsEverything =
    "写真はそのままコピーします (撮影場所やカメラの情報も残ります)";
inline constexpr const char* kPictureSettingsNotSaved =
    "イメージの設定をプロジェクトに保存できません";
inline constexpr const char* kSitePagesPlaceholder = "サイトのページから選ぶ";

// The ruby dialog: the text and the reading written small above it.
inline constexpr const char* kRubyBase = "親文字";
inline constexpr const char* kRubyText = "ﾙﾋﾞ";
// The ruby dialog has its own captions: "OK" without the space of kOk, and cancel in Japanese
// where kCancel is English.
inline constexpr const char* kRubyOk = "OK";
inline constexpr const char* kRubyCancel = "キャンセル";
// %1 the box's name.
inline constexpr const char* kMarkupCharacters = "%1に < > & \" の文字は使えません";

// The preview beside the text.
inline constexpr const char* kMenuPreview = "ﾌﾟﾚﾋﾞｭｰ(&P)";
inline constexpr const char* kPreviewName = "プレビュー";
inline constexpr const char* kLinkNotOpened = "リンク先をブラウザで開けませんでした";
// Keys, not texts: a value stored under one is found again only under the same spelling, so a
// rename would lose touch with what was saved.
inline constexpr const char* kSettingsSection = "Editor";
inline constexpr const char* kPreviewKey = "Preview";
inline constexpr const char* kWindowSizeKey = "Size";
inline constexpr const char* kMaximizedKey = "Maximized";

// The edit menu's further entries.
inline constexpr const char* kMenuUndo = "元に戻す(&U)";
// U, R, A, F and H in this group stay clear of the X, C and V of cut, copy and paste in the same
// menu; find next and find previous carry no access key.
inline constexpr const char* kMenuRedo = "やり直し(&R)";
inline constexpr const char* kMenuSelectAll = "すべて選択(&A)";
inline constexpr const char* kMenuFind = "検索(&F)...";
inline constexpr const char* kMenuFindNext = "次を検索";
inline constexpr const char* kMenuFindPrevious = "前を検索";
inline constexpr const char* kMenuReplace = "置換(&H)...";

// The find bar under the page text.
inline constexpr const char* kFindBoxName = "検索する文字列";
inline constexpr const char* kReplaceBoxName = "置換後の文字列";
inline constexpr const char* kMatchCase = "大文字と小文字を区別";
inline constexpr const char* kFindNextButton = "次を検索";
inline constexpr const char* kReplaceButton = "置換";
inline constexpr const char* kReplaceAllButton = "すべて置換";
inline constexpr const char* kCloseFindButton = "閉じる";
inline constexpr const char* kFindStatusName = "検索の結果";
// %1 is the text searched for: "abc" gives 「abc」は見つかりません.
inline constexpr const char* kNotFound = "「%1」は見つかりません";
// %1 is a count here: 3 gives "3 か所を置換しました".
inline constexpr const char* kReplacedCount = "%1 か所を置換しました";
// For a search that ran off the end and went on from the start; the next text is for the backward
// direction, so swapping them would misinform the user.
inline constexpr const char* kWrappedToStart = "末尾まで検索したので先頭から続けました";
inline constexpr const char* kWrappedToEnd = "先頭まで検索したので末尾から続けました";

} // namespace pkp::msg
