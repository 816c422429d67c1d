// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

namespace pkp {

// Gives each menu entry the width its caption is drawn in. Qt measures a caption without its
// mnemonic's '&', but when the caption holds Japanese the shortening that styles such as Fusion
// apply counts it, so at larger fonts "新規として保存(N)" was drawn as "新規とし…(N)".
class MenuCaptionStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
};

// Wraps a new instance of the style in use, so every menu of the program, Qt's own context
// menus included, shows its captions whole.
void installMenuCaptionStyle();

} // namespace pkp
