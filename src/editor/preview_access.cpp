// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview_access.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <QTextDocument>

namespace pkp {

namespace {

// Presents a preview pane to assistive tools as a read-only document with a text interface. Qt
// asks previewFactory() for an interface to an object; for a scroll area that is also a
// ReadableView it gets a PreviewAccessible, which reads the text and the places of characters from
// the view at each call and keeps no copy. The scroll area serves to convert between screen,
// viewport and document coordinates.
class PreviewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    PreviewAccessible(QAbstractScrollArea* pane, ReadableView* view)
        : QAccessibleWidget(pane, QAccessible::Document), pane_(pane), view_(view)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast picks the text interface's part of this object; through the void pointer a
        // plain `this` would give the caller the wrong base.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.focusable = true;
        return state;
    }

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override
    {
        // An end before the start must give nothing: for 5 and 4 the length would be -1, which
        // mid() takes as "up to the end".
        return view_->toPlainText().mid(start, std::max(0, end - start));
    }
    int characterCount() const override { return int(view_->toPlainText().size()); }
    QRect characterRect(int offset) const override
    {
        const QRect place = view_->placeOf(offset);
        return place.isNull()
                   ? QRect()
                   : QRect(pane_->viewport()->mapToGlobal(place.topLeft()), place.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        // From screen to viewport, then to the document by adding the scroll: 40 pixels down a
        // pane scrolled by 300 is 340.
        const QPoint at = pane_->viewport()->mapFromGlobal(point);
        const QPoint offset(pane_->horizontalScrollBar()->value(),
                            pane_->verticalScrollBar()->value());
        return view_->document()->documentLayout()->hitTest(QPointF(at + offset), Qt::FuzzyHit);
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = offset;
        *end = offset;
        return {};
    }

private:
    QAbstractScrollArea* pane_;
    ReadableView* view_;
};

QAccessibleInterface* previewFactory(const QString&, QObject* object)
{
    // Null for other objects leaves them to Qt's other factories.
    auto* pane = qobject_cast<QAbstractScrollArea*>(object);
    auto* view = dynamic_cast<ReadableView*>(object);
    return pane && view ? new PreviewAccessible(pane, view) : nullptr;
}

} // namespace

void installPreviewAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(previewFactory);
        return true;
    }();
    (void)installed;
}

} // namespace pkp
