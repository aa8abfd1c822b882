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

    void authorizationDidAuthorize(QVAuthorizationView *view) override;
    void authorizationDidDeauthorize(QVAuthorizationView *view) override;

public Q_SLOTS:
    // Checks the form: each problem is told in the drawer, about its field.
    void save();
    void explainForm();
    void forgetVisitedLinks();

private:
    QWidget *makeForm();
    QWidget *makeLinks();
    QWidget *makeLegend();
    QWidget *makePadlock();

    QLineEdit *m_name = nullptr;
    QLineEdit *m_email = nullptr;
    QLabel *m_saved = nullptr;
    QList<QVHyperlink *> m_links;
    QVLegendView *m_legend = nullptr;
    QVAuthorizationView *m_padlock = nullptr;
    QLabel *m_rights = nullptr;
    QCheckBox *m_shared = nullptr;
    QVDrawer *m_drawer = nullptr;
};
