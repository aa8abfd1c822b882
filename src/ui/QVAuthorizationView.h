// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <Quarvel/Authorization.h>
#include <Quarvel/quarvelwidgets_export.h>

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class QVAuthorizationViewDelegate;

/// A padlock button with a caption beside it. It starts locked. Clicking the
/// closed padlock asks for the administrator right (the desktop may show its
/// password dialog); once it is granted the padlock opens with a short
/// animation and a sound, and the view holds an authorization reference that
/// the application can pass to Authorization::executeWithPrivileges().
/// Clicking the open padlock frees the reference and closes the padlock.
///
/// The padlock sits 5 points from the left and the top edge; the caption
/// starts 48 points from the left. Lay the view out at least
/// minimumViewHeight() high. The padlock is reached with Tab and clicked with
/// Space or Enter too.
///
/// Unless the application gives the view a tooltip of its own, the tooltip
/// says what a click does. Its texts are in the application's language
/// (English, French, Spanish or Chinese).
///
/// While the padlock is changing (300 ms) clicks on it are ignored. The
/// sounds play at soundVolume(); a sound that is missing, or that the machine
/// cannot play (it has no audio output, say), is silence.
class QUARVELWIDGETS_EXPORT QVAuthorizationView : public QWidget
{
    Q_OBJECT
public:
    /// A locked view.
    explicit QVAuthorizationView(QWidget *parent = nullptr);
    /// Frees the reference held.
    ~QVAuthorizationView() override;

    /// 40: the smallest height in which to lay the view out (also its
    /// minimum height as a widget).
    static int minimumViewHeight();

    ///@{

    /// Told of each change; not owned. Null at first.
    QVAuthorizationViewDelegate *delegate() const;
    void setDelegate(QVAuthorizationViewDelegate *delegate);
    ///@}

    ///@{

    /// The text beside the padlock; a null text at first. It is drawn in
    /// System::mediumFont(), or in the view's font once the application has
    /// given it one with setFont() (the platform's font, say).
    QString caption() const;
    void setCaption(const QString &caption);
    ///@}

    ///@{

    /// The volume of the opening and closing sounds, from 0 (muted) to 1 (as
    /// recorded, at first).
    qreal soundVolume() const;
    void setSoundVolume(qreal volume);
    ///@}

    /// Whether the view holds no right (the padlock is closed or closing).
    bool isLocked() const;
    /// The reference held while unlocked, a null one while locked. It stays
    /// the view's: do not free it.
    AuthorizationRef authorization() const;

    /// Locks: frees the reference, tells the delegate, emits deauthorized(),
    /// then closes the padlock (animated: with the closing sound and frames 15
    /// down to 1). Always succeeds, even when already locked.
    bool lock(bool animate);
    /// Asks for the administrator right, with interaction allowed. When it is
    /// granted: unlocks, tells the delegate, emits authorized(), then opens
    /// the padlock (animated: with the opening sound and frames 1 to 15), and
    /// returns true. Otherwise returns false and nothing changes. The call
    /// blocks while the desktop's password dialog is open.
    bool unlock(bool animate);

    /// The picture shown now (see lockState()); a null image for a state
    /// that has none.
    QImage lockImage() const;
    /// The picture state shown now: −2 locked and pressed, −1 locked under the
    /// pointer, 0 locked, 1 to 15 the opening frames, 16 unlocked, 17
    /// unlocked and pressed, 18 unlocked under the pointer.
    int lockState() const;
    /// Whether the padlock is changing between locked and unlocked.
    bool isChangingLockState() const;

    ///@{

    /// The padlock beside its caption, at least minimumViewHeight() high.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    ///@}

public Q_SLOTS:
    /// Does what a click on the padlock does: unlocks a locked view, locks an
    /// unlocked one, both animated. Nothing while the padlock is changing.
    void click();

Q_SIGNALS:
    /// After the delegate's authorizationDidAuthorize().
    void authorized();
    /// After the delegate's authorizationDidDeauthorize().
    void deauthorized();

protected:
    ///@{

    /// QWidget's handlers: the padlock's pictures, its pressed and
    /// under-the-pointer states, the click by mouse, Space or Enter, and the
    /// tooltip in the application's language.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    ///@}

private:
    class Private;
    std::unique_ptr<Private> const d;
};
