// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/QVLegendView.h>

#include <Quarvel/private/ViewGeometry.h>

#include <QLabel>
#include <QPointer>

// Keeps each item's given rectangle, so resizeEvent() can place it again for the new height.
class QVLegendView::Private
{
public:
    explicit Private(QVLegendView *view) : q(view) {}

    // Places `item` at `rect`, from the bottom-left, now and after each resize.
    void adopt(QLabel *item, const QRectF &rect)
    {
        // The rectangle is stored from the bottom-left, unconverted, because its top-left form
        // depends on the view's height at the time.
        placements.append({item, rect});
        place(item, rect);
        item->show();
        q->update();
    }

    void place(QLabel *item, const QRectF &rect) const
    {
        // Example: a view 100 high and rect (10, 20, 50, 30) give y = 100 − 20 − 30 = 50, so the
        // geometry is (10, 50, 50, 30).
        item->setGeometry(ViewGeometry::fromBottomLeft(rect, q->height()).toRect());
    }

    QVLegendView *const q;
    // Each item with its rectangle as given; an item the application
    // deleted is null.
    QList<std::pair<QPointer<QLabel>, QRectF>> placements;
};

namespace {

// What text and picture items share: no interaction, no focus, no background.
QLabel *makeItem(QWidget *view)
{
    // The view is the parent, so it owns and deletes the item; a later sibling is stacked above
    // earlier ones.
    auto *item = new QLabel(view);
    item->setTextInteractionFlags(Qt::NoTextInteraction);
    item->setFocusPolicy(Qt::NoFocus);
    item->setAutoFillBackground(false);
    item->setFrameShape(QFrame::NoFrame);
    item->setContextMenuPolicy(Qt::NoContextMenu);
    return item;
}

} // namespace

QVLegendView::QVLegendView(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>(this)) {}

QVLegendView::~QVLegendView() = default;

void QVLegendView::setup()
{
    // Direct children only, whether or not they were added as items; the placements are cleared
    // after the deletions.
    const QList<QWidget *> items = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *item : items)
        delete item;
    d->placements.clear();
}

QLabel *QVLegendView::addTextItem(const QString &text, const QRectF &rect, const QFont &font,
                                  const QColor &color)
{
    QLabel *item = makeItem(this);
    // Plain text, so any markup in `text` is shown as it is.
    item->setTextFormat(Qt::PlainText);
    item->setWordWrap(true);
    item->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    item->setFont(font);
    QPalette palette = item->palette();
    palette.setColor(QPalette::WindowText, color);
    item->setPalette(palette);
    item->setText(text);
    d->adopt(item, rect);
    return item;
}

QLabel *QVLegendView::addBitmapItem(const QPixmap &image, const QRectF &rect)
{
    QLabel *item = makeItem(this);
    item->setScaledContents(false);
    item->setAlignment(Qt::AlignCenter);
    item->setPixmap(image);
    d->adopt(item, rect);
    return item;
}

void QVLegendView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Entries whose item was deleted elsewhere are dropped, so place() never gets a null label.
    d->placements.removeIf([](const auto &placement) { return placement.first.isNull(); });
    for (const auto &[item, rect] : d->placements)
        d->place(item, rect);
}
