// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include "GalleryWindow.h"

#include <Quarvel/QVAuthorizationView.h>
#include <Quarvel/QVDrawer.h>
#include <Quarvel/QVHyperlink.h>
#include <Quarvel/QVLegendView.h>
#include <Quarvel/System.h>

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A colour sample for the legend: a rounded square with a darker edge.
QPixmap swatch(const QColor &colour, int size)
{
    // The pixmap starts transparent, so the corners outside the rounded square keep whatever lies
    // behind the legend.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(140));
    painter.setBrush(colour);
    // The half-pixel offset and the size shrunk by one put the one-pixel edge on pixel centres,
    // inside the pixmap; with size 12 the square spans 0.5 to 11.5.
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 3, 3);
    return pixmap;
}

// Wraps `content` in a titled box; the box owns the content through its layout, and the caller's
// layout takes the box.
QGroupBox *group(const QString &title, QWidget *content)
{
    auto *box = new QGroupBox(title);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

// Lets the event loop run for `milliseconds`: the drawer slides, the window paints.
void wait(int milliseconds)
{
    QEventLoop loop;
    // The loop is the timer's context, so the timeout quits only this loop and nothing fires once
    // it is gone.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// The drawer slides in 150 ms; the padlock changes in 300 ms.
constexpr int settleMilliseconds = 400;

} // namespace

GalleryWindow::GalleryWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(tr("Quarvel Gallery"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group(tr("New client"), makeForm()));
    layout->addWidget(makeLinks());
    layout->addWidget(group(tr("Template colours"), makeLegend()));
    layout->addWidget(group(tr("Machine-wide settings"), makePadlock()));
    layout->addStretch();
    // The drawer is made after every group, because followPalette, called below, reads m_drawer
    // and m_links.
    m_drawer = new QVDrawer(this);
    // The platform's font, left-aligned: the library's defaults (a larger
    // font, justified) suit its original platform, not this desktop.
    m_drawer->setMessageFont(font());
    m_drawer->setMessageAlignment(Qt::AlignLeft);
    // Room below the content for a complaint of three lines.
    const QFontMetricsF metrics(font());
    // For a line spacing of 17 this reserves ceil(3 × 17 + 3 + 15) = 69 pixels.
    layout->addSpacing(qCeil(3 * metrics.lineSpacing() + 3.0 + 15.0));
    // Besides the link and drawer colours, this fills the legend a second time; makeLegend already
    // filled it once.
    followPalette();
    // Width fixed at 560; the height comes from the size hint, which already counts the spacing
    // added above.
    resize(560, sizeHint().height());
}

QWidget *GalleryWindow::makeForm()
{
    auto *form = new QWidget;
    auto *layout = new QFormLayout(form);
    layout->setContentsMargins(QMargins());
    m_name = new QLineEdit;
    m_name->setPlaceholderText(tr("Jane Doe"));
    m_email = new QLineEdit;
    m_email->setPlaceholderText(tr("jane@example.com"));
    layout->addRow(tr("&Name:"), m_name);
    layout->addRow(tr("&E-mail:"), m_email);

    auto *buttons = new QHBoxLayout;
    m_saved = new QLabel;
    auto *saveButton = new QPushButton(tr("&Save"));
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &GalleryWindow::save);
    // Return in either field saves, as the default button does.
    connect(m_name, &QLineEdit::returnPressed, this, &GalleryWindow::save);
    connect(m_email, &QLineEdit::returnPressed, this, &GalleryWindow::save);
    // Stretch factor 1 lets the label take the spare width and keeps the button at the right edge.
    buttons->addWidget(m_saved, 1);
    buttons->addWidget(saveButton);
    layout->addRow(buttons);
    return form;
}

QWidget *GalleryWindow::makeLinks()
{
    m_linkRow = new QWidget;
    auto *layout = new QHBoxLayout(m_linkRow);
    auto *explain = new QVHyperlink(tr("What is this form for?"));
    explain->setAction("explainForm", this);
    auto *forget = new QVHyperlink(tr("Mark links as not visited"));
    forget->setAction("forgetVisitedLinks", this);
    // Kept so followPalette can recolour both links, forgetVisitedLinks can reset them, and
    // writeScreenshots can click the first.
    m_links = {explain, forget};
    layout->addWidget(explain);
    layout->addStretch();
    layout->addWidget(forget);
    return m_linkRow;
}

QWidget *GalleryWindow::makeLegend()
{
    m_legend = new QVLegendView;
    fillLegend();
    return m_legend;
}

// Runs again on every palette change, so the text items pick up the current WindowText colour;
// setup is called first each time, before the items are added again.
void GalleryWindow::fillLegend()
{
    struct Entry
    {
        QString name;
        QColor colour;
    };
    const QList<Entry> entries = {
        {tr("Letters"), QColor(0x3B, 0x7D, 0xD8)},
        {tr("Invoices"), QColor(0x4C, 0xAF, 0x50)},
        {tr("Spreadsheets"), QColor(0xE5, 0x8E, 0x26)},
    };
    // Sized to the platform's font; positions from the legend's bottom-left corner.
    const QFontMetricsF metrics(font());
    const qreal lineHeight = std::ceil(metrics.height());
    const int swatchSize = qRound(metrics.ascent());
    const qreal spacing = std::ceil(metrics.averageCharWidth());
    m_legend->setup();
    m_legend->setMinimumHeight(int(lineHeight) + 2);
    qreal x = 0.0;
    for (const Entry &entry : entries) {
        const qreal textWidth = std::ceil(metrics.horizontalAdvance(entry.name)) + 2.0;
        m_legend->addBitmapItem(
            swatch(entry.colour, swatchSize),
            QRectF(x, 1.0 + (lineHeight - swatchSize) / 2.0, swatchSize, swatchSize));
        // Worked example: swatch 12, spacing 7, text width 40 puts the swatch at x 0 (y 1 + (16 −
        // 12) / 2 = 3 for a line of 16), the text at x 19, and the next swatch at 19 + 40 + 21 =
        // 80.
        x += swatchSize + spacing;
        m_legend->addTextItem(entry.name, QRectF(x, 1.0, textWidth, lineHeight), font(),
                              palette().color(QPalette::WindowText));
        x += textWidth + 3 * spacing;
    }
}

QWidget *GalleryWindow::makePadlock()
{
    m_padlockPanel = new QWidget;
    auto *layout = new QVBoxLayout(m_padlockPanel);
    layout->setContentsMargins(QMargins());
    // Stays disabled until authorizationDidAuthorize enables it.
    m_shared = new QCheckBox(tr("Share the templates with every user of this computer"));
    m_shared->setEnabled(false);
    m_padlock = new QVAuthorizationView;
    // In the platform's font, as the rest of the window (the caption's own
    // is larger).
    m_padlock->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // The view fills itself with the window's colour; in a group box, whose
    // styles often shade it, let the box show through instead.
    QPalette seeThrough = m_padlock->palette();
    seeThrough.setBrush(QPalette::Window, Qt::transparent);
    m_padlock->setPalette(seeThrough);
    m_padlock->setCaption(tr("Click the padlock to make changes."));
    // With this window as delegate, the two authorization methods below keep the checkbox, caption
    // and label in step with the padlock.
    m_padlock->setDelegate(this);
    m_rights = new QLabel(tr("Locked: administrator rights are needed."));
    // The placeholder-text role draws the status in a dimmer colour than ordinary text.
    m_rights->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_shared);
    layout->addWidget(m_padlock);
    layout->addWidget(m_rights);
    return m_padlockPanel;
}

void GalleryWindow::followPalette()
{
    // The library's blue and brown are made for a light background; a dark
    // theme gets its own link colours.
    const QPalette colours = palette();
    // Lightness runs from 0 to 255; a window colour of #303030 has lightness 48, so it counts as
    // dark and the palette's own link colours are used.
    const bool dark = colours.color(QPalette::Window).lightness() < 128;
    for (QVHyperlink *link : std::as_const(m_links)) {
        link->setLinkColor(dark ? colours.color(QPalette::Link) : QColor(0x00, 0x00, 0xFF));
        link->setVisitedLinkColor(dark ? colours.color(QPalette::LinkVisited)
                                       : QColor(0x99, 0x66, 0x33));
    }
    m_drawer->setMessageColor(colours.color(QPalette::WindowText));
    // The legend's text colour is set when each item is added, so only refilling it follows the
    // new palette.
    fillLegend();
}

void GalleryWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // followPalette needs m_drawer, which the constructor creates after the layout is built; the
    // check skips palette changes that arrive before then.
    if (event->type() == QEvent::PaletteChange && m_drawer)
        followPalette();
}

void GalleryWindow::showExample()
{
    m_name->setText(tr("Jane Doe"));
    // The name is filled, so save gets past the name check and judges this address.
    m_email->setText(u"jane.doe@example"_s);
    save();
}

void GalleryWindow::save()
{
    // Cleared first, so a failed save never leaves an earlier "Saved" message showing.
    m_saved->clear();
    // Trimming makes a name of spaces only count as empty; the name is checked before the address,
    // so only one complaint shows at a time.
    if (m_name->text().trimmed().isEmpty()) {
        m_drawer->setTargetControlInfo(m_name, m_name);
        m_drawer->displayText(tr("Please enter the client's name."));
        return;
    }
    if (!System::isEMail(m_email->text())) {
        m_drawer->setTargetControlInfo(m_email, m_email);
        // %1 is the address as typed, untrimmed.
        m_drawer->displayText(tr("\u201C%1\u201D is not an e-mail address. Please enter one such "
                                 "as jane@example.com, or leave the client for later.")
                                  .arg(m_email->text()));
        return;
    }
    // A valid save closes the drawer, so an earlier complaint does not linger next to the "Saved"
    // text.
    m_drawer->close();
    m_saved->setText(tr("Saved %1.").arg(m_name->text().trimmed()));
}

void GalleryWindow::explainForm()
{
    m_drawer->setTargetControlInfo(nullptr, nullptr);
    m_drawer->displayText(tr("The client's name and e-mail address fill the [CLIENT NAME] and "
                             "[CLIENT E-MAIL] placeholders of your templates."));
}

void GalleryWindow::forgetVisitedLinks()
{
    for (QVHyperlink *link : std::as_const(m_links))
        link->setVisited(false);
}

bool GalleryWindow::writeScreenshots(const QString &folder, QString *error)
{
    const QDir directory(folder);
    // mkpath also makes missing parents and succeeds when the folder already exists.
    if (!directory.mkpath(u"."_s)) {
        *error = u"cannot make the folder %1"_s.arg(folder);
        return false;
    }
    // Records which file failed; the chains below stop at the first failure, leaving any earlier
    // pictures on disk.
    const auto write = [&](QWidget *widget, const QString &name) {
        const QString path = directory.filePath(name);
        if (widget->grab().save(path, "PNG"))
            return true;
        *error = u"cannot write %1"_s.arg(path);
        return false;
    };

    wait(settleMilliseconds);
    // The legend and padlock panel are captured through their parents, the group boxes, so each
    // picture includes the box title.
    if (!write(this, u"gallery.png"_s) || !write(m_linkRow, u"link-not-visited.png"_s) ||
        !write(m_legend->parentWidget(), u"legend.png"_s) ||
        !write(m_padlockPanel->parentWidget(), u"padlock-locked.png"_s))
        return false;

    showExample();
    wait(settleMilliseconds);
    if (!write(this, u"drawer-open.png"_s))
        return false;

    m_links.first()->click(); // explains the form, in the drawer
    wait(settleMilliseconds);
    if (!write(m_linkRow, u"link-visited.png"_s))
        return false;
    // Closed so the drawer stays out of the padlock pictures.
    m_drawer->close();

    // As a click does: animated, with the padlock's sounds.
    if (!m_padlock->unlock(true)) {
        *error = u"the padlock stayed locked: administrator rights were refused"_s;
        return false;
    }
    wait(settleMilliseconds);
    const bool written = write(m_padlockPanel->parentWidget(), u"padlock-unlocked.png"_s);
    // Locks again even if the write failed, so the window ends locked; the write result is
    // returned only after it settles.
    m_padlock->lock(true);
    wait(settleMilliseconds);
    return written;
}

void GalleryWindow::authorizationDidAuthorize(QVAuthorizationView *)
{
    // Unlocking enables the checkbox and switches the caption and the status label to the unlocked
    // wording.
    m_shared->setEnabled(true);
    m_padlock->setCaption(tr("Click the padlock to prevent further changes."));
    m_rights->setText(tr("Unlocked: this program holds administrator rights."));
}

void GalleryWindow::authorizationDidDeauthorize(QVAuthorizationView *)
{
    // Restores the same locked state that makePadlock sets up.
    m_shared->setEnabled(false);
    m_padlock->setCaption(tr("Click the padlock to make changes."));
    m_rights->setText(tr("Locked: administrator rights are needed."));
}
