// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the transfer tells about the pages' character set on the server and the check from
// the public address.
namespace pkp::msg {

// The one line a user's own .htaccess needs, as the final message names it.
inline constexpr const char* kCharsetLine = "AddCharset Shift_JIS .htm";
inline constexpr const char* kTheirNotice =
    "サーバーには、このプログラムが送ったものではない .htaccess があるため、そのままにしました。"
    "ページの文字コードをサーバーに知らせるには、その .htaccess に次の1行を加えて下さい:\n%1";
// %1 the server's or the record's own text.
inline constexpr const char* kNoticeNotSent =
    "文字コードを知らせる .htaccess を送れませんでした (%1)";
inline constexpr const char* kNoticeNotRemoved =
    "以前に送った .htaccess を削除できませんでした (%1)";

inline constexpr const char* kTheirRobots =
    "サーバーには、このプログラムが送ったものではない robots.txt があるため、そのままにしました。"
    "検索エンジンに載せないようにするには、その robots.txt の「User-agent: "
    "*」の下に次の1行を加えて下さい:\n%1";
inline constexpr const char* kRobotsNotSent = "検索避けの robots.txt を送れませんでした (%1)";
inline constexpr const char* kRobotsNotRemoved =
    "以前に送った robots.txt を削除できませんでした (%1)";

inline constexpr const char* kBadPublicUrl =
    "公開URLは http:// か https:// で始まるアドレスを入力して下さい";
// %1 pages checked.
inline constexpr const char* kCheckFine =
    "公開URLで %1 個のページを確かめました。正しく見えています";
// %1 the first page, %2 the number of pages.
inline constexpr const char* kCheckDiffers =
    "公開URLの %1 が、送ったファイルと違います (%2 個のページ)。"
    "転送先フォルダが公開URLの場所と合っているか確かめて下さい";
// %1 the first page, %2 why.
inline constexpr const char* kCheckUnreachable =
    "公開URLの %1 を開けませんでした (%2)。公開URLと転送先フォルダを確かめて下さい";
// %1 the first page, %2 the number of pages.
inline constexpr const char* kCheckNoCharset =
    "公開URLの %1 は、文字コードを示さずに送られています (%2 個のページ)。"
    "ブラウザによっては文字化けします";
// %1 the first page, %2 the character set the server names, %3 the number of pages.
inline constexpr const char* kCheckWrongCharset =
    "公開URLの %1 は、文字コード %2 として送られているため文字化けします (%3 個のページ)";
// %1 the first page, %2 the number of pages.
inline constexpr const char* kCheckNoRobots =
    "公開URLの %1 には、検索エンジンに載せないための robots の meta がありません (%2 個のページ)。"
    "ｻｲﾄの設定を確かめて、転送し直して下さい";
// %1 the first page, %2 the media type it came as, %3 the number of pages.
inline constexpr const char* kCheckNotHtml =
    "公開URLの %1 は %2 として送られているため、ページとして表示されません (%3 個のページ)。"
    "サーバーの設定で .htm を text/html として送るようにして下さい";
inline constexpr const char* kCharsetAdvice =
    "「文字コードをサーバーに知らせる (.htaccess)」を選んで転送し直すか、"
    "サーバーの設定でページの文字コードを Shift_JIS にして下さい";

// The option is on and the program's .htaccess is on the server, yet the pages come wrong.
inline constexpr const char* kNoticeIgnored =
    "サーバーが .htaccess を読まないか、その設定を上書きしているため、"
    "文字コードの指定が効いていません";
// Where the host names no character set, the pages can say it themselves.
inline constexpr const char* kWriteCharsetInPages =
    "「文字コードをページに書く」を選んで転送し直して下さい";
inline constexpr const char* kAskHostForShiftJis =
    "サーバーの管理者に、ページ (.htm) の文字コードを Shift_JIS にするよう頼んで下さい";
// The pages answered HTTP 500 with the program's .htaccess and not without it.
inline constexpr const char* kNoticeBrokeSite =
    "サーバーが .htaccess の AddType と AddCharset を受け付けず、ページがエラー (HTTP 500) "
    "になったため、送った .htaccess を削除しました。文字コードを .htaccess で知らせるには、"
    "サーバーの管理者に .htaccess で AddType と AddCharset を使えるようにする "
    "(AllowOverride FileInfo) よう頼んで下さい";
// After that, the option is unticked so the next transfer does not send it again.
inline constexpr const char* kNoticeOptionCleared =
    "次の転送で .htaccess を送らないよう、「文字コードをサーバーに知らせる "
    "(.htaccess)」を外しました";
// The pages answer HTTP 500 without the program's .htaccess too.
inline constexpr const char* kServerErrorsRemain =
    "ページがエラー (HTTP 500) になるのは .htaccess のためではありません。"
    "サーバーの管理者に問い合わせて下さい";
// A first transfer sent the .htaccess and no 公開URL lets the program look.
inline constexpr const char* kNoticeAskForUrl =
    "文字コードを知らせる .htaccess を送りました。サーバーによっては、これでページがエラー "
    "(HTTP 500) になります。公開URLを入力すると、転送の後にページを確かめ、"
    "エラーになれば .htaccess を取り除きます";

// Why a page could not be fetched.
inline constexpr const char* kNoSuchHost = "ホスト名が見つかりません";
inline constexpr const char* kNoConnection = "接続できません";
inline constexpr const char* kTimedOut = "応答がありません";
inline constexpr const char* kBadCertificate = "証明書を確認できません";
inline constexpr const char* kOtherSite = "別のサイトへリダイレクトされます";
inline constexpr const char* kTooManyRedirects = "リダイレクトが多すぎます";
// %1 the status code.
inline constexpr const char* kHttpStatus = "HTTP %1";

} // namespace pkp::msg
