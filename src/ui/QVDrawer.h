// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <Quarvel/quarvelwidgets_export.h>

#include <QColor>
#include <QFont>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <chrono>
#include <memory>

class QWidget;

/// A small message panel that slides out over the bottom edge of a window to
/// show one short message, typically a complaint about one input control.
///
/// While the message is shown the text of that control (the target control)
/// is red and the keyboard focus is on a chosen responder; after a delay
/// (8 seconds unless set otherwise) the drawer closes itself and the control's
/// text takes the default text colour of the application's palette (black in
/// a light theme, light in a dark one), whatever colour it had before. The
/// drawer sizes itself to the message: the text wrapped to the window's
/// width, plus fixed margins; the user cannot resize it.
///
/// The panel is a child widget of the window (so that it is placed the same
/// way on every platform, Wayland included), inset from both ends of the
/// window's bottom edge, and follows the edge when the window is resized.
///
/// For each message: setTargetControlInfo(), then displayText().
class QUARVELWIDGETS_EXPORT QVDrawer : public QObject
{
    Q_OBJECT
public:
    /// A closed drawer attached to the window of `parentWindow`, which also
    /// owns it (as its QObject parent). Without one, attach it with
    /// setParentWindow() before the first message.
    explicit QVDrawer(QWidget *parentWindow = nullptr);
    /// Gives the target control's text its default colour and removes the panel.
    ~QVDrawer() override;

    ///@{

    /// The window whose bottom edge the drawer is attached to (the window
    /// that holds `window`). Ownership does not change.
    QWidget *parentWindow() const;
    void setParentWindow(QWidget *window);
    ///@}

    ///@{

    /// The insets from the two ends of the window's bottom edge: 15 at first.
    qreal leadingOffset() const;
    void setLeadingOffset(qreal offset);
    qreal trailingOffset() const;
    void setTrailingOffset(qreal offset);
    ///@}

    ///@{

    /// How long a message stays, from displayText() to the drawer closing
    /// itself; 8 seconds at first. A change applies from the next message.
    /// Any length is honoured, also beyond the 24.8 days one timer holds.
    std::chrono::milliseconds autoHideDelay() const;
    void setAutoHideDelay(int seconds);
    void setAutoHideDelay(std::chrono::milliseconds delay);
    ///@}

    ///@{

    /// The message's font (System::mediumFont() at first) and colour (blue).
    QFont messageFont() const;
    void setMessageFont(const QFont &font);
    QColor messageColor() const;
    void setMessageColor(const QColor &color);
    ///@}

    ///@{

    /// How the message's lines are aligned: justified at first (every line
    /// but the last fills the width). Qt::AlignLeft suits short messages,
    /// whose justified lines would show wide gaps between words.
    Qt::Alignment messageAlignment() const;
    void setMessageAlignment(Qt::Alignment alignment);
    ///@}

    /// The size the message needs in `font`: the text laid out at the width
    /// the parent window leaves (its width − both offsets − 30, truncated),
    /// the widest line's width by the lines' height + 3. Lines break between
    /// words; a word wider than the window stands on a line of its own.
    QSizeF sizeForText(const QString &text, const QFont &font) const;

    ///@{

    /// The control the next message is about, whose text turns red while the
    /// message is shown, and the widget that is to get the keyboard focus;
    /// either may be null. The previous control's text takes its default
    /// colour first (the application palette's, QApplication::palette(control)).
    /// The control may be a QLineEdit, QTextEdit, QPlainTextEdit, QLabel or
    /// QAbstractButton; it is recoloured through its palette, so its font
    /// and alignment stay. Neither is owned.
    void setTargetControlInfo(QWidget *control, QWidget *responder);
    QWidget *targetControl() const;
    QWidget *responder() const;
    ///@}

    /// The target control's text (a button's title); "" without one.
    QString controlText() const;
    /// Recolours the target control's text; nothing without one.
    void setControlTextColor(const QColor &color);

    /// Shows `text`: the drawer resizes to it and slides out, the target
    /// control turns red, the responder gets the focus, and the auto-hide
    /// timer (re)starts. Nothing happens without a parent window.
    void displayText(const QString &text);
    /// The message shown last; a null text before the first.
    QString text() const;

    /// Whether a message is shown (the panel may still be sliding).
    bool isOpen() const;
    /// The panel's size: the message's size + 30 wide, + 15 high.
    QSizeF contentSize() const;
    /// The panel itself, a child of the parent window; null without one.
    QWidget *contentView() const;

public Q_SLOTS:
    /// Forgets the target control (its text takes its default colour) and the
    /// responder,
    /// and closes the drawer. A pending auto-hide timer stays: it fires at its
    /// time and closes the closed drawer again, which changes nothing.
    void close();

Q_SIGNALS:
    /// When a message stops showing: by close() or by the auto-hide timer.
    void closed();

protected:
    /// Follows the parent window's size, so that the panel stays at its
    /// bottom edge.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onAutoHideDrawer();

    class Private;
    std::unique_ptr<Private> const d;
};
