// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TipsDialog.h"

#include "Session.h"

#include <Quarvel/PManager.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Holds the tip list, the index shown and the widgets the constructor builds.
class TipsDialog::Private
{
public:
    explicit Private(Session &session) : session(session) {}

    // Shows tip `index` (any number: it wraps) and stores it as the current one.
    void show(qint64 index);
    void save();

    Session &session;
    // Filled once when the dialog is built, in the translation current then.
    QStringList tips = TipsDialog::tips();
    // After show(), always between 0 and the number of tips less one.
    int current = 0;
    QLabel *tip = nullptr;
    QLabel *position = nullptr;
    QCheckBox *showAtStart = nullptr;
    QLabel *status = nullptr;
};

// Wraps by the tip count, which tips() makes ten. Example: index -1 gives ((-1 % 10) + 10) % 10 =
// 9, the last tip; index 10 gives 0, the first.
void TipsDialog::Private::show(qint64 index)
{
    const qint64 count = tips.size();
    current = int(((index % count) + count) % count);
    tip->setText(tips.at(current));
    tip->setAccessibleDescription(tips.at(current));
    position->setText(TipsDialog::tr("Tip %1 of %2").arg(current + 1).arg(count));
    // Each tip shown, the first one at opening included, is stored and saved at once, so the next
    // opening starts one after it.
    session.prefs().setCurrentTipOfTheDayID(current);
    save();
}

// Writes the whole store; a failure shows in the status line, while the tip shown and the box keep
// their new state.
void TipsDialog::Private::save()
{
    QString error;
    if (session.savePrefs(&error))
        status->clear();
    else
        status->setText(TipsDialog::tr("The settings could not be saved: %1").arg(error));
}

TipsDialog::TipsDialog(Session &session, QWidget *parent)
    : QDialog(parent), d(std::make_unique<Private>(session))
{
    setWindowTitle(tr("Tip of the Day"));
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(tr("Did you know\u2026"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    d->tip = new QLabel;
    d->tip->setObjectName(u"tip"_s);
    d->tip->setAccessibleName(tr("Tip"));
    d->tip->setWordWrap(true);
    d->tip->setTextFormat(Qt::PlainText);
    // Room for about fifty average characters by four lines, whatever the length of the tip shown.
    d->tip->setMinimumSize(fontMetrics().averageCharWidth() * 50, fontMetrics().lineSpacing() * 4);
    d->tip->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(d->tip, 1);
    d->position = new QLabel;
    d->position->setObjectName(u"tipNumber"_s);
    d->position->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(d->position);

    d->showAtStart = new QCheckBox(tr("&Show tips at start"));
    d->showAtStart->setObjectName(u"showAtStart"_s);
    d->showAtStart->setAccessibleName(tr("Show tips at start"));
    d->showAtStart->setChecked(session.prefs().showTipsOfTheDay());
    // Saved as soon as it is toggled: the dialog has no Cancel to undo it.
    connect(d->showAtStart, &QCheckBox::toggled, this, [this](bool checked) {
        d->session.prefs().setShowTipsOfTheDay(checked);
        d->save();
    });

    d->status = new QLabel;
    d->status->setObjectName(u"status"_s);
    d->status->setWordWrap(true);
    d->status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->setObjectName(u"buttons"_s);
    auto *previous = buttons->addButton(tr("&Previous"), QDialogButtonBox::ActionRole);
    previous->setObjectName(u"previous"_s);
    previous->setAccessibleName(tr("Previous tip"));
    previous->setAutoDefault(false);
    // On the first tip, current 0 gives index -1, which wraps to the last.
    connect(previous, &QPushButton::clicked, this, [this] { d->show(qint64(d->current) - 1); });
    auto *next = buttons->addButton(tr("&Next"), QDialogButtonBox::ActionRole);
    next->setObjectName(u"next"_s);
    next->setAccessibleName(tr("Next tip"));
    next->setAutoDefault(false);
    connect(next, &QPushButton::clicked, this, [this] { d->show(qint64(d->current) + 1); });
    QPushButton *close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(u"close"_s);
    close->setAccessibleName(tr("Close"));
    close->setDefault(true);
    // Close has the reject role, so it closes the dialog; every change is already saved.
    connect(buttons, &QDialogButtonBox::rejected, this, &TipsDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(d->showAtStart);
    bottom->addStretch();
    bottom->addWidget(buttons);
    layout->addWidget(d->status);
    layout->addLayout(bottom);
    close->setFocus();

    // A fresh store says -1: the first tip. A number out of range (a store
    // from a version with more tips, or edited by hand) wraps like the rest.
    d->show(qint64(session.prefs().currentTipOfTheDayID()) + 1);
}

TipsDialog::~TipsDialog() = default;

bool TipsDialog::showsAtStart(Session &session)
{
    // Reads the store's flag, which this dialog's checkbox and the settings dialog both set.
    return session.prefs().showTipsOfTheDay();
}

QStringList TipsDialog::tips()
{
    // The order here is the numbering the store keeps as the current tip, so moving an entry
    // changes which tip a stored number shows.
    return {
        tr("Searching ignores accents and capitals: \u201Cresume\u201D finds "
           "\u201CR\u00E9sum\u00E9\u201D."),
        tr("Press Ctrl+F to go to the search field from anywhere in the window."),
        tr("When you fill a template, you can pick a client from a CSV or Excel spreadsheet: "
           "every field of the record fills in at once."),
        tr("Your profile fills in your name, company and address in every template. Keep it "
           "up to date in the Profile dialog."),
        tr("Placeholders that your profile fills are highlighted in one colour in the "
           "preview, those still empty in another."),
        tr("Save a filled template as PDF to send it to someone who has no word processor, "
           "or send it by e-mail from the fill form."),
        tr("To share templates with every user of this computer, click the padlock before you "
           "get a template pack: it unpacks into the machine-wide folder."),
        tr("The catalogue can show several folders: add yours in Settings."),
        tr("Click a column's heading in the list of templates to sort by it."),
        tr("Everything works from the keyboard: Tab moves to the next field, and Alt with an "
           "underlined letter goes straight to it."),
    };
}
