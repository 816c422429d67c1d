// SPDX-License-Identifier: GPL-3.0-or-later
#include "menu_style.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

#include <cmath>

namespace pkp {

namespace {

// The width a style's shortening needs before it leaves the caption whole.
int captionWidth(const QStyleOptionMenuItem& item)
{
    // A tab separates the caption from the shortcut text. Without one the index is -1, for which
    // left() returns the whole text. Any '&' stays in and is measured too.
    const QStringView caption = QStringView(item.text).left(item.text.indexOf(u'\t'));
    return int(std::ceil(QFontMetricsF(item.font).horizontalAdvance(caption.toString())));
}

} // namespace

QSize MenuCaptionStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                         const QSize& size, const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item || item->text.isEmpty())
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    // Only ever widens: with a content width of 80 and a caption of 92.4, rounded up to 93, the
    // style gets 93.
    const QSize wide(std::max(size.width(), captionWidth(*item)), size.height());
    return QProxyStyle::sizeFromContents(type, option, wide, widget);
}

void installMenuCaptionStyle()
{
    // A new instance is needed because the proxy takes ownership of its base, while setStyle()
    // deletes the style it replaces. If none can be created, the current style stays.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    if (base)
        QApplication::setStyle(new MenuCaptionStyle(base));
}

} // namespace pkp
