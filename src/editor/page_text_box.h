// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>
#include <QTextCursor>

#include <functional>

namespace pkp {

// txt_Edit: text pasted or dropped in comes with plain line breaks; picture files dropped
// or pasted go to the picture handler, and no other file puts anything into the text.
class PageTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PageTextBox(QWidget* parent = nullptr);

    // Gets the local picture files in the order they came, with the caret where they go.
    void setPictureHandler(std::function<void(const QStringList&)> handler)
    {
        pictureHandler_ = std::move(handler);
    }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void keepCaretLineShaped();

    std::function<void(const QStringList&)> pictureHandler_;
    QTextCursor shapedLine_; // in the block whose glyphs are kept; follows edits as the caret does
};

} // namespace pkp
