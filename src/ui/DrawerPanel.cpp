// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "DrawerPanel.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int slideMilliseconds = 150;

// The message laid out as the panel draws it: aligned (justified at first),
// broken between words at `width`, line breaks kept. The alignment moves
// words within a line, never where a line breaks.
void layOut(QTextLayout &layout, const QString &text, const QFont &font, qreal width,
            Qt::Alignment alignment = Qt::AlignJustify)
{
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(lines);
    layout.setFont(font);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0.0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 0.0));
        line.setPosition(QPointF(0.0, y));
        y += line.height();
    }
    layout.endLayout();
}

} // namespace

DrawerPanel::DrawerPanel(QWidget *window)
    : QWidget(window), m_slide(new QPropertyAnimation(this, "pos", this))
{
    m_slide->setDuration(slideMilliseconds);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QPropertyAnimation::finished, this, [this] {
        if (!m_open)
            hide();
    });
    hide();
}

QSizeF DrawerPanel::usedSize(const QString &text, const QFont &font, int width)
{
    QTextLayout layout;
    layOut(layout, text, font, width);
    qreal widest = 0.0;
    qreal height = 0.0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        widest = std::max(widest, line.naturalTextWidth());
        height = line.y() + line.height();
    }
    return QSizeF(widest, height);
}

void DrawerPanel::setMessage(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    update();
}

void DrawerPanel::setMessageFont(const QFont &font)
{
    m_font = font;
    update();
}

void DrawerPanel::setMessageColor(const QColor &color)
{
    m_color = color;
    update();
}

void DrawerPanel::setMessageAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void DrawerPanel::setMessageRect(const QRectF &rect)
{
    m_textRect = rect;
    update();
}

void DrawerPanel::slideOpen(qreal inset)
{
    m_inset = inset;
    const bool wasOpen = m_open;
    m_open = true;
    raise();
    if (!wasOpen && !isVisible())
        move(closedPosition());
    show();
    slideTo(openPosition());
}

void DrawerPanel::slideClosed()
{
    if (!m_open)
        return;
    m_open = false;
    slideTo(closedPosition());
}

void DrawerPanel::settle()
{
    m_slide->stop();
    if (m_open) {
        move(openPosition());
        show();
    } else
        hide();
}

QPoint DrawerPanel::openPosition() const
{
    const int windowHeight = parentWidget() ? parentWidget()->height() : height();
    return QPoint(qRound(m_inset), windowHeight - height());
}

QPoint DrawerPanel::closedPosition() const
{
    const int windowHeight = parentWidget() ? parentWidget()->height() : height();
    return QPoint(qRound(m_inset), windowHeight);
}

void DrawerPanel::slideTo(const QPoint &position)
{
    m_slide->stop();
    m_slide->setStartValue(pos());
    m_slide->setEndValue(position);
    m_slide->start();
}

void DrawerPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A whole rounded panel, its bottom edge on the window's, so that it does
    // not look cut off by the window.
    const qreal radius = 4.0;
    const QRectF panel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Window).darker(104));
    painter.drawRoundedRect(panel, radius, radius);

    QTextLayout layout;
    layOut(layout, m_text, m_font, m_textRect.width(), m_alignment);
    painter.setPen(m_color);
    // The message's frame is 3 higher than its lines: that room goes above
    // them, off the panel's top edge.
    const qreal spare = std::max(m_textRect.height() - layout.boundingRect().height(), 0.0);
    layout.draw(&painter, m_textRect.topLeft() + QPointF(0.0, spare));
}
