// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <Quarvel/quarvelwidgets_export.h>

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;

/// A plain container for a legend: labels and pictures at positions the
/// application computes. It has no layout of its own and draws nothing itself;
/// what lies behind it shows between the items.
///
/// Positions are rectangles from the view's bottom-left corner, y upwards, so
/// that items keep their distance from the bottom edge when the view grows.
/// Items stack in the order they were added: a later one lies above an earlier
/// one where they overlap. The view owns its items.
///
/// To (re)build a legend: setup(), then addTextItem() and addBitmapItem() for
/// each entry.
class QUARVELWIDGETS_EXPORT QVLegendView : public QWidget
{
    Q_OBJECT
public:
    /// An empty legend.
    explicit QVLegendView(QWidget *parent = nullptr);
    ~QVLegendView() override;

    /// Removes and deletes every child widget, the items and anything else.
    void setup();

    /// A label showing `text` in `font` and `color` at `rect`: justified,
    /// wrapped at the rectangle's width, not selectable, taking no focus,
    /// with no background.
    QLabel *addTextItem(const QString &text, const QRectF &rect, const QFont &font,
                        const QColor &color);
    /// A picture of `image` at `rect`, shown at its own size (never scaled),
    /// centred and cut off at the rectangle's edges.
    QLabel *addBitmapItem(const QPixmap &image, const QRectF &rect);

protected:
    /// Keeps the items at their places from the bottom-left corner.
    void resizeEvent(QResizeEvent *event) override;

private:
    class Private;
    std::unique_ptr<Private> const d;
};
