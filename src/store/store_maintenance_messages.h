// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Texts of the conversion, compaction and repair, shown inside or instead of the app's messages.
namespace pkp::msg {

inline constexpr const char* kConvertInAppFolder =
    "アプリケーションのフォルダにあるプロジェクトは変換できません";
inline constexpr const char* kConvertNameClash =
    "プロジェクトファイルの名前がテンプレートのコピーと同じため変換できません";
inline constexpr const char* kTemplateNotFound = "テンプレートファイルが見つかりません";
inline constexpr const char* kTemplateCopyFailed = "テンプレートファイルをコピーできません";
inline constexpr const char* kRecordsMissing =
    "変換後のファイルに元のファイルの全てのレコードがありません";
inline constexpr const char* kRenameFailed = "ファイル名を変更できません";
inline constexpr const char* kStagingFailed = "一時ファイルを作成できません";
inline constexpr const char* kFileExists = "ファイルは既に存在します";
inline constexpr const char* kNoMainRecord = "設定レコードを読み込めません";

} // namespace pkp::msg
