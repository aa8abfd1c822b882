// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <Quarvel/quarvelwidgets_export.h>

#include <QByteArray>
#include <QColor>
#include <QLabel>

#include <memory>

/// A label that looks and acts like a link in a web page: its whole text is
/// underlined, blue until it has been clicked and brown afterwards, and the
/// pointer is a pointing hand over the whole label.
///
/// A press of the left mouse button (not its release), or Space or Enter while
/// the label has the keyboard focus, marks the link visited and then sends the
/// action to the target and emits clicked(). The label is reached with Tab.
///
/// The look is the label's own font, underlined, in the link's colour; it
/// follows any later change of the text, font or visited flag. The text is
/// shown as plain text. The two colours are the library's own blue and brown,
/// whatever the palette; an application with a dark theme may set lighter ones.
class QUARVELWIDGETS_EXPORT QVHyperlink : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool visited READ isVisited WRITE setVisited)
    Q_PROPERTY(QColor linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)
    Q_PROPERTY(QColor visitedLinkColor READ visitedLinkColor WRITE setVisitedLinkColor NOTIFY
                   visitedLinkColorChanged)
public:
    ///@{

    /// An unvisited link showing `text` (none by default).
    explicit QVHyperlink(QWidget *parent = nullptr);
    explicit QVHyperlink(const QString &text, QWidget *parent = nullptr);
    ///@}
    ~QVHyperlink() override;

    ///@{

    /// Whether the link has been clicked, or marked visited; false at first.
    /// Only setVisited(false) makes a visited link blue again.
    bool isVisited() const;
    void setVisited(bool visited);
    ///@}

    ///@{

    /// The text's colour before the link is visited: blue (#0000FF) at first.
    QColor linkColor() const;
    void setLinkColor(const QColor &color);
    ///@}

    ///@{

    /// The text's colour once it is visited: brown (#996633) at first.
    QColor visitedLinkColor() const;
    void setVisitedLinkColor(const QColor &color);
    ///@}

    ///@{

    /// The action sent on a click: `method` of `target` (a slot or an
    /// invokable method without arguments, by name: "openTemplates"), called
    /// directly. The target is not owned; once it is destroyed nothing is
    /// sent. A click without a target only changes the colour.
    void setAction(const QByteArray &method, QObject *target);
    QByteArray action() const;
    QObject *actionTarget() const;
    ///@}

public Q_SLOTS:
    /// Does what a press on the link does: marks it visited, then sends the
    /// action and emits clicked().
    void click();

Q_SIGNALS:
    /// After the action, on every click.
    void clicked();
    /// When setLinkColor() changes the colour.
    void linkColorChanged(const QColor &color);
    /// When setVisitedLinkColor() changes the colour.
    void visitedLinkColorChanged(const QColor &color);

protected:
    ///@{

    /// QLabel's handlers: a press or Space or Enter clicks, and the link keeps
    /// its look when the palette or font changes, with a focus frame.
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    ///@}

private:
    /// Gives the label its look: underlined, in the colour of its state.
    void applyLinkStyle();

    class Private;
    std::unique_ptr<Private> const d;
};
