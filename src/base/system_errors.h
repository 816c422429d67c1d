// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

// The system's error texts in the words the user reads: Qt and the C library give them in
// English (only a few of Qt's are translated), and they stand bare or in parentheses
// behind the program's own messages.
namespace pkp {

namespace detail {

struct SystemErrorWords {
    int number;
    const char* text;
};

inline constexpr SystemErrorWords kSystemErrorWords[] = {
    {ENAMETOOLONG, "ファイル名が長すぎます"},
    {ENOSPC, "ディスクの空き容量が足りません"},
    {EDQUOT, "ディスクの使用量が上限に達しています"},
    {EFBIG, "ファイルが大きすぎます"},
    {EROFS, "読み取り専用の場所には書き込めません"},
    {EACCES, "アクセスが拒否されました"},
    {EPERM, "この操作は許可されていません"},
    {ENOENT, "ファイルまたはフォルダが見つかりません"},
    {ENOTDIR, "パスの途中にフォルダではないものがあります"},
    {EISDIR, "同じ名前のフォルダがあります"},
    {EEXIST, "同じ名前のファイルが既にあります"},
    {ENOTEMPTY, "フォルダが空ではありません"},
    {EIO, "ディスクの読み書きに失敗しました"},
    {EBUSY, "ファイルは使用中です"},
    {ETXTBSY, "ファイルは使用中です"},
    {EMFILE, "開いているファイルが多すぎます"},
    {ENFILE, "開いているファイルが多すぎます"},
    {ELOOP, "シンボリックリンクが多すぎます"},
    {EXDEV, "別のドライブへは移動できません"},
    {ENOMEM, "メモリが足りません"},
};

// The numbers the C library knows on Linux; any other is told by its number.
inline constexpr int kLastSystemErrorNumber = 133;

inline const char* systemErrorWords(int number)
{
    for (const SystemErrorWords& words : kSystemErrorWords) {
        if (words.number == number)
            return words.text;
    }
    return nullptr;
}

} // namespace detail

// The Japanese text of a system error number (errno).
inline QString systemErrorText(int number)
{
    if (const char* words = detail::systemErrorWords(number))
        return QString::fromUtf8(words);
    return QStringLiteral("システムエラーが発生しました（エラー番号 %1）").arg(number);
}

// A system error text as Qt gives it (QFileDevice::errorString(), often the C library's
// words, alone or inside a sentence of Qt's) with those words put in Japanese.
inline QString japaneseSystemError(QString text)
{
    std::vector<std::pair<QString, int>> known;
    for (int number = 1; number <= detail::kLastSystemErrorNumber; ++number)
        known.emplace_back(qt_error_string(number), number);
    // The longest first, so that no text is replaced inside a longer one.
    std::stable_sort(known.begin(), known.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [words, number] : known) {
        if (!words.isEmpty() && text.contains(words))
            text.replace(words, systemErrorText(number));
    }
    // Qt's own words for a file it refuses to replace, when no translation is installed.
    static const std::pair<const char*, int> kQtWords[] = {
        {"Filename refers to a directory", EISDIR},
        {"Partial write. Partition full?", ENOSPC},
    };
    for (const auto& [english, number] : kQtWords)
        text.replace(QLatin1StringView(english), systemErrorText(number));
    return text;
}

} // namespace pkp
