// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPropertyAnimation;

// The drawer's panel: a child of the window, drawn over its bottom edge, that
// shows one message and slides up into view and back down out of it.
class DrawerPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DrawerPanel(QWidget *window);

    // The size of `text` laid out in `font` at `width`, as drawn: the widest
    // line's width and the lines' total height. Lines break between words;
    // a word longer than the width stands on a line of its own.
    static QSizeF usedSize(const QString &text, const QFont &font, int width);

    void setMessage(const QString &text);
    QString message() const { return m_text; }
    void setMessageFont(const QFont &font);
    QFont messageFont() const { return m_font; }
    void setMessageColor(const QColor &color);
    QColor messageColor() const { return m_color; }
    void setMessageAlignment(Qt::Alignment alignment);
    Qt::Alignment messageAlignment() const { return m_alignment; }
    // Where the message is drawn, from the panel's top-left.
    void setMessageRect(const QRectF &rect);

    // Slides the panel to its place on the window's bottom edge, `inset` from
    // its left end; or down out of sight, then hides it.
    void slideOpen(qreal inset);
    void slideClosed();
    // Puts the panel where it belongs at once (after the window was resized).
    void settle();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint openPosition() const;
    QPoint closedPosition() const;
    void slideTo(const QPoint &position);

    QString m_text;
    QFont m_font;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignJustify;
    QRectF m_textRect;
    qreal m_inset = 0.0;
    bool m_open = false;
    QPropertyAnimation *m_slide;
};
