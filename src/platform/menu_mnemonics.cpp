// SPDX-License-Identifier: GPL-3.0-or-later
#include "menu_mnemonics.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcutEvent>

namespace pkp {

namespace {

class SharedMnemonics : public QObject {
public:
    explicit SharedMnemonics(QMenuBar* bar) : QObject(bar), bar_(bar)
    {
        bar->installEventFilter(this);
        for (QMenu* menu : bar->findChildren<QMenu*>()) {
            menu->installEventFilter(this);
            // A menu opened any other way starts the round afresh.
            connect(menu, &QMenu::aboutToShow, this, [this, menu] {
                if (menu->menuAction() != opening_)
                    last_ = nullptr;
            });
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QKeySequence key;
        qsizetype least = 2;
        if (watched == bar_ && event->type() == QEvent::Shortcut) {
            key = static_cast<QShortcutEvent*>(event)->key();
        } else if (watched != bar_ && event->type() == QEvent::KeyPress) {
            // In an open menu Alt+letter is the bar's, never an entry's of the same letter.
            key = QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination());
            least = 1;
        } else {
            return false;
        }
        const QList<QAction*> sharing = menusWith(key);
        if (sharing.size() < least)
            return false;
        // A menu that is off keeps its letter but is passed over.
        QList<QAction*> enabled;
        for (QAction* entry : sharing) {
            if (entry->isEnabled())
                enabled << entry;
        }
        if (!enabled.isEmpty())
            open(nextOf(enabled));
        return true;
    }

private:
    QList<QAction*> menusWith(const QKeySequence& key) const
    {
        QList<QAction*> found;
        if (key.count() != 1 || key[0].keyboardModifiers() != Qt::AltModifier)
            return found;
        for (QAction* entry : bar_->actions()) {
            if (entry->menu() && entry->isVisible() && QKeySequence::mnemonic(entry->text()) == key)
                found << entry;
        }
        return found;
    }

    QAction* nextOf(const QList<QAction*>& sharing) const
    {
        // From the menu that is open or marked, else from the one this letter opened last.
        QAction* current = bar_->activeAction() ? bar_->activeAction() : last_.data();
        const qsizetype at = sharing.indexOf(current);
        return at < 0 ? sharing.first() : sharing.at((at + 1) % sharing.size());
    }

    void open(QAction* entry)
    {
        opening_ = entry;
        bar_->setActiveAction(entry);
        opening_ = nullptr;
        last_ = entry;
    }

    QMenuBar* bar_;
    QPointer<QAction> last_;
    QAction* opening_ = nullptr;
};

} // namespace

void moveOnWithSharedMnemonics(QMenuBar* bar)
{
    new SharedMnemonics(bar);
}

} // namespace pkp
