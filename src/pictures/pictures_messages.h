// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of pictures made ready for the web.
namespace pkp::msg {

// A picture whose contents are no picture of its kind; the copy's reason follows.
inline constexpr const char* kPictureUnreadable =
    "イメージファイルの中身が読み取れないため、サイトのフォルダにコピーできません";

} // namespace pkp::msg
