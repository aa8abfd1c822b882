// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <Quarvel/QVAuthorizationViewDelegate.h>

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QVAuthorizationView;
class QVDrawer;
class QVHyperlink;
class QVLegendView;

// The gallery's window: a client form whose complaints appear in the drawer,
// links, a legend of template colours, and a padlock guarding a machine-wide
// setting.
class GalleryWindow : public QWidget, public QVAuthorizationViewDelegate
{
    Q_OBJECT
public:
    explicit GalleryWindow(QWidget *parent = nullptr);

    // Fills the form with an entry whose e-mail address is wrong and saves it,
    // so that the drawer shows its complaint.
    void showExample();

    // Writes pictures of the controls in their states into `folder`, as PNG
    // files named after what they show ("drawer-open.png", ...): the window
    // with the drawer closed and open, the links before and after a click,
    // the legend, and the padlock locked and unlocked. The padlock is
    // unlocked for real, which asks for the administrator right. Returns
    // false, with the reason in `error`, when a picture cannot be written or
    // the right is refused.
    bool writeScreenshots(const QString &folder, QString *error);

    void authorizationDidAuthorize(QVAuthorizationView *view) override;
    void authorizationDidDeauthorize(QVAuthorizationView *view) override;

public Q_SLOTS:
    // Checks the form: each problem is told in the drawer, about its field.
    void save();
    void explainForm();
    void forgetVisitedLinks();

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *makeForm();
    QWidget *makeLinks();
    QWidget *makeLegend();
    QWidget *makePadlock();
    void fillLegend();
    void followPalette();

    QLineEdit *m_name = nullptr;
    QLineEdit *m_email = nullptr;
    QLabel *m_saved = nullptr;
    QWidget *m_linkRow = nullptr;
    QList<QVHyperlink *> m_links;
    QVLegendView *m_legend = nullptr;
    QWidget *m_padlockPanel = nullptr;
    QVAuthorizationView *m_padlock = nullptr;
    QLabel *m_rights = nullptr;
    QCheckBox *m_shared = nullptr;
    QVDrawer *m_drawer = nullptr;
};
