// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "GalleryWindow.h"

#include <Quarvel/QVAuthorizationView.h>
#include <Quarvel/QVDrawer.h>
#include <Quarvel/QVHyperlink.h>
#include <Quarvel/QVLegendView.h>
#include <Quarvel/System.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A colour sample for the legend: a rounded square with a darker edge.
QPixmap swatch(const QColor &colour)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 17, 17), 3, 3);
    return pixmap;
}

QGroupBox *group(const QString &title, QWidget *content)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

GalleryWindow::GalleryWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(u"Quarvel gallery"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group(u"New client"_s, makeForm()));
    layout->addWidget(makeLinks());
    layout->addWidget(group(u"Template colours"_s, makeLegend()));
    layout->addWidget(group(u"Machine-wide settings"_s, makePadlock()));
    layout->addStretch();
    // Room below the content for the drawer's longest complaint.
    layout->addSpacing(60);
    m_drawer = new QVDrawer(this);
    resize(520, 520);
}

QWidget *GalleryWindow::makeForm()
{
    auto *form = new QWidget;
    auto *layout = new QFormLayout(form);
    m_name = new QLineEdit;
    m_name->setPlaceholderText(u"Jane Doe"_s);
    m_email = new QLineEdit;
    m_email->setPlaceholderText(u"jane@example.com"_s);
    layout->addRow(u"Name:"_s, m_name);
    layout->addRow(u"E-mail:"_s, m_email);

    auto *buttons = new QHBoxLayout;
    m_saved = new QLabel;
    auto *saveButton = new QPushButton(u"Save"_s);
    connect(saveButton, &QPushButton::clicked, this, &GalleryWindow::save);
    buttons->addWidget(m_saved, 1);
    buttons->addWidget(saveButton);
    layout->addRow(buttons);
    return form;
}

QWidget *GalleryWindow::makeLinks()
{
    auto *links = new QWidget;
    auto *layout = new QHBoxLayout(links);
    auto *explain = new QVHyperlink(u"What is this form for?"_s);
    explain->setAction("explainForm", this);
    auto *forget = new QVHyperlink(u"Show the links as new"_s);
    forget->setAction("forgetVisitedLinks", this);
    m_links = {explain, forget};
    layout->addWidget(explain);
    layout->addStretch();
    layout->addWidget(forget);
    return links;
}

QWidget *GalleryWindow::makeLegend()
{
    m_legend = new QVLegendView;
    m_legend->setMinimumHeight(30);
    m_legend->setup();
    struct Entry
    {
        QString name;
        QColor colour;
    };
    const QList<Entry> entries = {
        {u"Letters"_s, QColor(0x3B, 0x7D, 0xD8)},
        {u"Invoices"_s, QColor(0x4C, 0xAF, 0x50)},
        {u"Spreadsheets"_s, QColor(0xE5, 0x8E, 0x26)},
    };
    // Positions from the legend's bottom-left corner.
    qreal x = 0.0;
    for (const Entry &entry : entries) {
        m_legend->addBitmapItem(swatch(entry.colour), QRectF(x, 6.0, 18.0, 18.0));
        m_legend->addTextItem(entry.name, QRectF(x + 24.0, 4.0, 120.0, 20.0), System::mediumFont(),
                              palette().color(QPalette::WindowText));
        x += 160.0;
    }
    return m_legend;
}

QWidget *GalleryWindow::makePadlock()
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    m_shared = new QCheckBox(u"Share the templates with every user of this computer"_s);
    m_shared->setEnabled(false);
    m_padlock = new QVAuthorizationView;
    m_padlock->setCaption(u"Click the lock to make changes."_s);
    m_padlock->setDelegate(this);
    m_rights = new QLabel(u"Locked: administrator rights are needed."_s);
    layout->addWidget(m_shared);
    layout->addWidget(m_padlock);
    layout->addWidget(m_rights);
    return panel;
}

void GalleryWindow::showExample()
{
    m_name->setText(u"Jane Doe"_s);
    m_email->setText(u"jane.doe@example"_s);
    save();
}

void GalleryWindow::save()
{
    m_saved->clear();
    if (m_name->text().trimmed().isEmpty()) {
        m_drawer->setTargetControlInfo(m_name, m_name);
        m_drawer->displayText(u"Please enter the client's name."_s);
        return;
    }
    if (!System::isEMail(m_email->text())) {
        m_drawer->setTargetControlInfo(m_email, m_email);
        m_drawer->displayText(
            u"\u201C%1\u201D is not an e-mail address. Please enter one such "
            u"as jane@example.com, or leave the client for later."_s.arg(m_email->text()));
        return;
    }
    m_drawer->close();
    m_saved->setText(u"Saved %1."_s.arg(m_name->text().trimmed()));
}

void GalleryWindow::explainForm()
{
    m_drawer->setTargetControlInfo(nullptr, nullptr);
    m_drawer->displayText(u"The client's name and e-mail address fill the [CLIENT NAME] and "
                          u"[CLIENT E-MAIL] placeholders of your templates."_s);
}

void GalleryWindow::forgetVisitedLinks()
{
    for (QVHyperlink *link : std::as_const(m_links))
        link->setVisited(false);
}

void GalleryWindow::authorizationDidAuthorize(QVAuthorizationView *)
{
    m_shared->setEnabled(true);
    m_rights->setText(u"Unlocked: this program holds administrator rights."_s);
}

void GalleryWindow::authorizationDidDeauthorize(QVAuthorizationView *)
{
    m_shared->setEnabled(false);
    m_rights->setText(u"Locked: administrator rights are needed."_s);
}
