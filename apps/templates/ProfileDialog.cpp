// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "ProfileDialog.h"

#include "Session.h"

#include <Quarvel/PManager.h>
#include <Quarvel/QVDrawer.h>
#include <Quarvel/QVHyperlink.h>
#include <Quarvel/System.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtMath>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// How a text field is checked before the profile is saved.
enum class Check
{
    None,
    Required,    // isReady() needs it
    // Missing only when this field and secondAddressLine are both empty after trimming, so the
    // street may sit on either line.
    AddressLine, // this line or the next one is needed
    EMail,
    Phone,
    Extension,
    Website,
};

// One line edit of the profile and the PManager members behind it.
struct TextField
{
    // Getter called by makeTextField to fill the edit when the dialog opens.
    QString (PManager::*get)() const;
    // Setter that apply() calls only when the user modified the edit.
    void (PManager::*set)(const QString &);
    Check check = Check::None;
    QString missing = QString(); // what the drawer says when a needed field is empty
    // Set by makeTextField; the edit is made without a parent and gets one from the layout it is
    // added to.
    QLineEdit *edit = nullptr;
};

// A country or province list: its combo box, its label (which the drawer
// colours: it does not colour combo boxes) and the PManager members behind it.
struct ListField
{
    QString (PManager::*get)() const;
    void (PManager::*set)(const QString &);
    QComboBox *combo = nullptr;
    QLabel *label = nullptr;
    // Combo index chosen when the dialog opened; apply() writes the list only when the current
    // index differs from it.
    int loadedIndex = 0;
};

// Digits with the signs people write telephone numbers with; at least one digit.
bool isPhoneNumber(const QString &text)
{
    // Worked cases: "+44 (20) 7946-0000" passes; "ext 5" fails at 'e'; "()" fails because it has
    // no digit. QChar::isDigit accepts any Unicode decimal digit, not only 0 to 9.
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!u" +-()./"_s.contains(c))
            return false;
    }
    return digit;
}

// An empty text passes, because all_of over no characters is true; check() skips empty fields
// before this is reached anyway.
bool isExtension(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

// What a person types as a web site: "www.example.com" or a full http(s) URL.
bool isWebsite(const QString &text)
{
    // Any whitespace, even inside the text, rejects it before parsing.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
        return false;
    const QUrl url = QUrl::fromUserInput(text);
    return url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s) &&
           url.host().contains(u'.');
}

} // namespace

// The constructor fills the list of text fields in form order; check(), apply() and restore() walk
// that list, and the two list fields are handled beside it.
class ProfileDialog::Private
{
public:
    explicit Private(Session &session) : session(session) {}

    // Takes the field by value, fills its edit from the profile and appends the copy to `fields`,
    // so the order of calls decides the order check() inspects.
    QLineEdit *makeTextField(const QString &name, const QString &accessibleName, TextField field);
    QLineEdit *addTextField(QFormLayout *form, const QString &name, const QString &label,
                            const QString &accessibleName, const TextField &field);
    // The combo gets an empty entry first, then the stored value when no list holds it, then the
    // list's names.
    QComboBox *addListField(QFormLayout *form, const QString &name, const QString &label,
                            const QString &accessibleName, const QStringList &names,
                            ListField &field);

    // Says what is wrong with the first field that is; false then.
    bool check();
    void complain(QWidget *control, QWidget *responder, const QString &text);
    // Puts the fields the user changed into the profile in memory.
    void apply();
    // Takes back what apply() put there.
    void restore();
    void followPalette(const QPalette &colours);

    Session &session;
    // In form order, top to bottom; phone and extension come in the order they were made, after
    // e-mail.
    std::vector<TextField> fields;
    ListField country{&PManager::country, &PManager::setCountry};
    ListField province{&PManager::province, &PManager::setProvince};
    // One closure per value apply() changed; each writes the old value back. It is refilled on
    // every apply().
    QList<std::function<void()>> undo;
    // Read by check() for the AddressLine rule of the first address line.
    QLineEdit *secondAddressLine = nullptr;
    // Created last in the constructor; changeEvent tests it because change events can arrive
    // before it exists.
    QVDrawer *drawer = nullptr;
    QVHyperlink *help = nullptr;
    QLabel *status = nullptr;
};

QLineEdit *ProfileDialog::Private::makeTextField(const QString &name, const QString &accessibleName,
                                                 TextField field)
{
    field.edit = new QLineEdit;
    field.edit->setObjectName(name);
    field.edit->setAccessibleName(accessibleName);
    // Calls the field's getter on the session's PManager through the member pointer.
    field.edit->setText((session.prefs().*field.get)());
    // The list keeps the copy that holds the edit pointer.
    fields.push_back(field);
    return field.edit;
}

QLineEdit *ProfileDialog::Private::addTextField(QFormLayout *form, const QString &name,
                                                const QString &label, const QString &accessibleName,
                                                const TextField &field)
{
    QLineEdit *edit = makeTextField(name, accessibleName, field);
    form->addRow(label, edit);
    return edit;
}

QComboBox *ProfileDialog::Private::addListField(QFormLayout *form, const QString &name,
                                                const QString &label, const QString &accessibleName,
                                                const QStringList &names, ListField &field)
{
    field.combo = new QComboBox;
    field.combo->setObjectName(name);
    field.combo->setAccessibleName(accessibleName);
    // Twenty rows are visible at once, which shortens scrolling through long country lists.
    field.combo->setMaxVisibleItems(20);
    const QString current = (session.prefs().*field.get)();
    // Index 0 stands for nothing chosen; check() treats an empty country as missing.
    field.combo->addItem(QString()); // none chosen
    // A name in no list (typed in an earlier version, or in another display
    // language) is shown as it is, and kept unless the user chooses another.
    if (!current.isEmpty() && !names.contains(current))
        field.combo->addItem(current);
    field.combo->addItems(names);
    // Example: stored "Bavaria" not in the names gives "", "Bavaria", then the names, so
    // loadedIndex is 1. When findText finds nothing it gives -1, and qMax turns that into 0.
    field.loadedIndex = qMax(0, field.combo->findText(current));
    field.combo->setCurrentIndex(field.loadedIndex);
    field.label = new QLabel(label);
    // The buddy makes the label's mnemonic move focus to the combo.
    field.label->setBuddy(field.combo);
    form->addRow(field.label, field.combo);
    return field.combo;
}

// Every missing text field is reported before the country, and the country before any malformed
// value, so a missing city wins over a bad e-mail lower down.
bool ProfileDialog::Private::check()
{
    // What is missing first, from the top of the form; then what is malformed.
    for (const TextField &field : fields) {
        // Trimming makes a field of spaces count as empty.
        const QString text = field.edit->text().trimmed();
        const bool missing = (field.check == Check::Required && text.isEmpty()) ||
                             (field.check == Check::AddressLine && text.isEmpty() &&
                              secondAddressLine->text().trimmed().isEmpty());
        if (missing) {
            complain(field.edit, field.edit, field.missing);
            return false;
        }
    }
    // Only the country list is required; the province may stay empty.
    if (country.combo->currentText().trimmed().isEmpty()) {
        complain(country.label, country.combo, ProfileDialog::tr("Please choose your country."));
        return false;
    }
    for (const TextField &field : fields) {
        const QString text = field.edit->text().trimmed();
        // Optional fields left empty are accepted whatever their check.
        if (text.isEmpty())
            continue;
        QString problem;
        switch (field.check) {
        case Check::EMail:
            if (!System::isEMail(text))
                problem =
                    ProfileDialog::tr("\u201C%1\u201D is not an e-mail address. Please enter one "
                                      "such as ann@example.com, or leave the field empty.");
            break;
        case Check::Phone:
            if (!isPhoneNumber(text))
                problem = ProfileDialog::tr("\u201C%1\u201D is not a telephone number. Please use "
                                            "digits, spaces and the signs + - ( ) . / only.");
            break;
        case Check::Extension:
            if (!isExtension(text))
                problem =
                    ProfileDialog::tr("The extension \u201C%1\u201D is not a number. Please use "
                                      "digits only.");
            break;
        case Check::Website:
            if (!isWebsite(text))
                problem =
                    ProfileDialog::tr("\u201C%1\u201D is not a web address. Please enter one such "
                                      "as www.example.com, or leave the field empty.");
            break;
        case Check::None:
        case Check::Required:
        case Check::AddressLine:
            break;
        }
        if (!problem.isEmpty()) {
            // %1 takes the trimmed text the user typed.
            complain(field.edit, field.edit, problem.arg(text));
            return false;
        }
    }
    // On success any complaint still shown is closed.
    drawer->close();
    return true;
}

// For a list the label is the control and the combo the responder; for a text field both are its
// edit.
void ProfileDialog::Private::complain(QWidget *control, QWidget *responder, const QString &text)
{
    drawer->setTargetControlInfo(control, responder);
    drawer->displayText(text);
}

// QLineEdit::isModified is set by user edits and cleared by setText, so values loaded into the
// dialog are written back only when the user typed in them.
void ProfileDialog::Private::apply()
{
    PManager &prefs = session.prefs();
    undo.clear();
    for (const TextField &field : fields) {
        if (!field.edit->isModified())
            continue;
        // The old value is read before the setter runs; the closure holds prefs by reference, so
        // the session must outlive the undo list.
        undo.append([&prefs, field, old = (prefs.*field.get)()] { (prefs.*field.set)(old); });
        // The store keeps what it is given: no stray spaces around the values.
        (prefs.*field.set)(field.edit->text().trimmed());
    }
    // Compared by index, not text: choosing another entry and then the first one again counts as
    // no change.
    for (const ListField *list : {&country, &province}) {
        if (list->combo->currentIndex() == list->loadedIndex)
            continue;
        // The closure keeps a pointer to the Private member, which lives as long as the dialog.
        undo.append([&prefs, list, old = (prefs.*list->get)()] { (prefs.*list->set)(old); });
        // The setter takes the display language's name and stores the English one.
        (prefs.*list->set)(list->combo->currentText());
    }
}

// Each step writes a different member, so the replay order does not matter; clearing makes a
// second call do nothing.
void ProfileDialog::Private::restore()
{
    for (const auto &step : std::as_const(undo))
        step();
    undo.clear();
}

void ProfileDialog::Private::followPalette(const QPalette &colours)
{
    // The library's link colours are made for a light background.
    const bool dark = colours.color(QPalette::Window).lightness() < 128;
    // Lightness runs from 0 to 255; a window of #303030 has lightness 48, counts as dark and takes
    // the palette's link colours, while a light window gets fixed blue and brown.
    help->setLinkColor(dark ? colours.color(QPalette::Link) : QColor(0x00, 0x00, 0xFF));
    help->setVisitedLinkColor(dark ? colours.color(QPalette::LinkVisited)
                                   : QColor(0x99, 0x66, 0x33));
    // The message colour follows the window text in both light and dark palettes.
    drawer->setMessageColor(colours.color(QPalette::WindowText));
}

ProfileDialog::ProfileDialog(Session &session, QWidget *parent)
    : QDialog(parent), d(std::make_unique<Private>(session))
{
    setWindowTitle(tr("Profile"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(tr("Your profile fills in your name, company and address in "
                                "the templates you use."));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *person = new QFormLayout;
    // The order of these calls is the order of `fields`, and so of check()'s complaints.
    d->addTextField(person, u"firstName"_s, tr("&First name:"), tr("First name"),
                    {&PManager::firstName, &PManager::setFirstName, Check::Required,
                     tr("Please enter your first name: templates sign with it.")});
    d->addTextField(person, u"lastName"_s, tr("&Last name:"), tr("Last name"),
                    {&PManager::lastName, &PManager::setLastName, Check::Required,
                     tr("Please enter your last name: templates sign with it.")});
    d->addTextField(person, u"jobTitle"_s, tr("&Job title:"), tr("Job title"),
                    {&PManager::jobTitle, &PManager::setJobTitle, Check::Required,
                     tr("Please enter your job title: templates put it under your name.")});
    d->addTextField(person, u"company"_s, tr("&Company:"), tr("Company"),
                    {&PManager::company, &PManager::setCompany, Check::Required,
                     tr("Please enter your company's name: templates print it in the "
                        "letterhead.")});
    auto *personBox = new QGroupBox(tr("You"));
    personBox->setLayout(person);
    layout->addWidget(personBox);

    auto *address = new QFormLayout;
    d->addTextField(address, u"address1"_s, tr("&Address:"), tr("Address, first line"),
                    {&PManager::address1, &PManager::setAddress1, Check::AddressLine,
                     tr("Please enter your street address on one of the two address "
                        "lines.")});
    // Kept so check() can read the second line when the first is empty.
    d->secondAddressLine =
        d->addTextField(address, u"address2"_s, tr("Address line &2:"), tr("Address, second line"),
                        {&PManager::address2, &PManager::setAddress2});
    d->addTextField(
        address, u"city"_s, tr("Ci&ty:"), tr("City"),
        {&PManager::city, &PManager::setCity, Check::Required, tr("Please enter your city.")});
    d->addListField(address, u"province"_s, tr("&State or province:"), tr("State or province"),
                    session.prefs().provinces(), d->province);
    // The returned edit lets the placeholder be set in the same statement.
    d->addTextField(address, u"provinceExt"_s, tr("&Other region:"),
                    tr("State, province or region that is not in the list"),
                    {&PManager::provinceExt, &PManager::setProvinceExt})
        ->setPlaceholderText(tr("When yours is not in the list"));
    d->addTextField(address, u"zipCode"_s, tr("&ZIP or postal code:"), tr("ZIP or postal code"),
                    {&PManager::zipCode, &PManager::setZipCode});
    d->addListField(address, u"country"_s, tr("Co&untry:"), tr("Country"),
                    session.prefs().countries(), d->country);
    auto *addressBox = new QGroupBox(tr("Address"));
    addressBox->setLayout(address);
    layout->addWidget(addressBox);

    auto *contact = new QFormLayout;
    d->addTextField(contact, u"email"_s, tr("&E-mail:"), tr("E-mail address"),
                    {&PManager::email, &PManager::setEMail, Check::EMail})
        ->setPlaceholderText(tr("ann@example.com"));
    // The extension sits beside the number it belongs to.
    auto *phone = d->makeTextField(u"phone"_s, tr("Telephone number"),
                                   {&PManager::phone, &PManager::setPhone, Check::Phone});
    auto *phoneLabel = new QLabel(tr("&Phone:"));
    phoneLabel->setBuddy(phone);
    auto *extension =
        d->makeTextField(u"phoneExt"_s, tr("Telephone extension"),
                         {&PManager::phoneExt, &PManager::setPhoneExt, Check::Extension});
    // About ten average characters wide, enough for an extension beside a wide number field.
    extension->setMaximumWidth(fontMetrics().averageCharWidth() * 10);
    auto *extensionLabel = new QLabel(tr("Exte&nsion:"));
    extensionLabel->setBuddy(extension);
    auto *phoneRow = new QHBoxLayout;
    phoneRow->addWidget(phone, 1);
    phoneRow->addWidget(extensionLabel);
    phoneRow->addWidget(extension);
    contact->addRow(phoneLabel, phoneRow);
    d->addTextField(contact, u"fax"_s, tr("Fa&x:"), tr("Fax number"),
                    {&PManager::fax, &PManager::setFax, Check::Phone});
    d->addTextField(contact, u"website"_s, tr("&Web site:"), tr("Web site"),
                    {&PManager::website, &PManager::setWebsite, Check::Website})
        ->setPlaceholderText(tr("www.example.com"));
    auto *contactBox = new QGroupBox(tr("Contact"));
    contactBox->setLayout(contact);
    layout->addWidget(contactBox);

    d->status = new QLabel;
    d->status->setObjectName(u"status"_s);
    d->status->setWordWrap(true);
    d->status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(d->status);

    auto *bottom = new QHBoxLayout;
    d->help = new QVHyperlink(tr("What is my profile for?"));
    d->help->setObjectName(u"help"_s);
    d->help->setAccessibleName(tr("What is my profile for?"));
    // The slot is named as a string, so renaming explainProfile means changing this name too.
    d->help->setAction("explainProfile", this);
    bottom->addWidget(d->help);
    bottom->addStretch();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->setObjectName(u"buttons"_s);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(u"ok"_s);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(u"cancel"_s);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(tr("Save the profile"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("Cancel"));
    // Ok goes through the overridden accept(); Cancel rejects without apply(), so the profile in
    // memory is untouched.
    connect(buttons, &QDialogButtonBox::accepted, this, &ProfileDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ProfileDialog::reject);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    d->drawer = new QVDrawer(this);
    // The platform's font, left-aligned: the library's defaults suit its
    // original platform, not this desktop.
    d->drawer->setMessageFont(font());
    d->drawer->setMessageAlignment(Qt::AlignLeft);
    // Room below the buttons for a complaint of three lines, so that the
    // drawer covers none of them.
    const QFontMetricsF metrics(font());
    // Example: a line spacing of 17 pixels gives 3 × 17 + 3 + 15 = 69 pixels of spacing.
    layout->addSpacing(qCeil(3 * metrics.lineSpacing() + 3.0 + 15.0));
    d->followPalette(palette());
}

// Defined here, where Private is complete, as unique_ptr needs to destroy it.
ProfileDialog::~ProfileDialog() = default;

void ProfileDialog::accept()
{
    // Clears the reason left by an earlier failed save.
    d->status->clear();
    if (!d->check())
        return;
    // apply() must run first: saveProfile writes the profile that is in memory.
    d->apply();
    QString error;
    if (!d->session.saveProfile(&error)) {
        // The profile in memory stays as it is on disk; the dialog keeps
        // what the user typed for another try.
        d->restore();
        d->status->setText(tr("The profile could not be saved: %1").arg(error));
        return;
    }
    // Only this path closes the dialog as accepted.
    QDialog::accept();
}

void ProfileDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && d->drawer)
        d->followPalette(palette());
}

void ProfileDialog::explainProfile()
{
    // With no control given the complaint targets no field.
    d->complain(nullptr, nullptr,
                tr("Templates say [YOUR NAME], [YOUR COMPANY] or [YOUR ADDRESS] where your "
                   "details go; your profile fills them in. Your names, job title, company, "
                   "an address line, city and country are needed."));
}
