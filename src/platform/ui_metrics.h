// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

namespace pkp {

// Places and sizes come in twips: 1440 an inch, at the screen's logical DPI.
int twipsToPixels(int twips);
QRect twipsRect(int left, int top, int width, int height);
QSize twipsSize(int width, int height);

// The fonts the windows name, mapped to the Japanese fonts installed here.
inline constexpr const char* kGothic = "ＭＳ ゴシック";
inline constexpr const char* kPGothic = "ＭＳ Ｐゴシック";
inline constexpr const char* kMincho = "ＭＳ 明朝";
void installFontSubstitutions();
QFont namedFont(const char* family, double pointSize, bool bold = false);

// top = (screen height − window height) / 2, left likewise.
void centreOnScreen(QWidget* window);

// The hourglass over the working window for as long as this lives.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The busy cursor as a hook the core calls around its slow steps (true on, false off).
std::function<void(bool)> busyCursor();

// Lets pending window events run until `milliseconds` have passed, without spinning.
void waitWhileProcessingEvents(int milliseconds);

// A caption as a screen reader should say it: without its mnemonic marks.
QString spokenCaption(const QString& caption);

// A menu or button caption shown literally: "&" doubled so it is no mnemonic.
QString literalCaption(const QString& text);

} // namespace pkp
