// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "TemplatesTestSupport.h"

#include "FillDialog.h"
#include "GetTemplatesDialog.h"
#include "MainWindow.h"
#include "PassphraseDialog.h"
#include "ProfileDialog.h"
#include "Session.h"
#include "SettingsDialog.h"
#include "TemplateDocument.h"
#include "TipsDialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

namespace {

// What a person sees first of the application in one language.
struct Language
{
    const char *name;
    QLocale locale;
    QStringList menus;  // the main window's menu titles
    QString getButton;  // "Get More Templates" dialog's button that downloads
    QString saveButton; // the fill form's button that saves
};

const QList<Language> kLanguages = {
    {"French",
     QLocale(QLocale::French, QLocale::France),
     {u"&Modèles"_s, u"É&dition"_s, u"&Aide"_s},
     u"&Obtenir"_s,
     u"&Enregistrer"_s},
    // Canadian French finds the French texts.
    {"French of Canada",
     QLocale(QLocale::French, QLocale::Canada),
     {u"&Modèles"_s, u"É&dition"_s, u"&Aide"_s},
     u"&Obtenir"_s,
     u"&Enregistrer"_s},
    {"Spanish",
     QLocale(QLocale::Spanish, QLocale::Spain),
     {u"&Plantillas"_s, u"&Editar"_s, u"A&yuda"_s},
     u"&Obtener"_s,
     u"&Guardar"_s},
    {"Chinese (Simplified)",
     QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China),
     {u"模板(&T)"_s, u"编辑(&E)"_s, u"帮助(&H)"_s},
     u"获取(&G)"_s,
     u"保存(&S)"_s},
    {"English",
     QLocale(QLocale::English, QLocale::UnitedKingdom),
     {u"&Templates"_s, u"&Edit"_s, u"&Help"_s},
     u"&Get"_s,
     u"&Save"_s},
};

// The application's translations for `locale`, loaded as main() loads them
// (from the resources under :/templates/i18n), for as long as this lives.
class ScopedTranslation
{
public:
    explicit ScopedTranslation(const QLocale &locale)
        : loaded(translator.load(locale, u"templates"_s, u"_"_s, u":/templates/i18n"_s))
    {
        if (loaded)
            QCoreApplication::installTranslator(&translator);
    }
    ~ScopedTranslation() { QCoreApplication::removeTranslator(&translator); }

    QTranslator translator;
    const bool loaded;
};

// The letter a text's "&" makes a mnemonic of ("&&" is a plain "&"), lower
// case; a null QChar when there is none.
QChar mnemonicOf(const QString &text)
{
    for (qsizetype at = text.indexOf(u'&'); at >= 0 && at + 1 < text.size();
         at = text.indexOf(u'&', at + 2)) {
        if (text.at(at + 1) != u'&')
            return text.at(at + 1).toLower();
    }
    return {};
}

// The mnemonics a window offers at once: its buttons' and its labels' that
// name a buddy. `visibleOnly` leaves out controls shown only at times.
QStringList mnemonicsIn(QWidget *window, bool visibleOnly)
{
    QStringList mnemonics;
    const auto note = [&](const QString &text) {
        if (const QChar letter = mnemonicOf(text); !letter.isNull())
            mnemonics.append(letter);
    };
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (visibleOnly && !widget->isVisibleTo(window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy())
            note(label->text());
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            note(button->text());
    }
    return mnemonics;
}

QStringList actionMnemonics(const QList<QAction *> &actions)
{
    QStringList mnemonics;
    for (const QAction *action : actions) {
        if (const QChar letter = mnemonicOf(action->text()); !letter.isNull())
            mnemonics.append(letter);
    }
    return mnemonics;
}

void expectUnique(const QStringList &mnemonics, const char *where)
{
    QStringList unique = mnemonics;
    unique.removeDuplicates();
    EXPECT_EQ(unique.size(), mnemonics.size())
        << where << ": " << mnemonics.join(u' ').toStdString();
}

// One message of a Qt Linguist file.
struct Message
{
    QString context;
    QString source;
    bool numerus = false;
    bool finished = true;
    QStringList translations; // the numerus forms, or the one translation
};

QList<Message> readTsFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QList<Message> messages;
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            messages.append({context, {}, xml.attributes().value(u"numerus"_s) == u"yes"_s});
        } else if (xml.name() == u"source" && !messages.isEmpty()) {
            messages.last().source = xml.readElementText();
        } else if (xml.name() == u"translation" && !messages.isEmpty()) {
            Message &message = messages.last();
            message.finished = xml.attributes().value(u"type"_s).isEmpty();
            if (!message.numerus)
                message.translations.append(xml.readElementText());
        } else if (xml.name() == u"numerusform" && !messages.isEmpty()) {
            messages.last().translations.append(xml.readElementText());
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

// The %-arguments a text takes ("%1", "%n"), sorted, each once.
QStringList argumentsOf(const QString &text)
{
    static const QRegularExpression argument(u"%(n|L?\\d+)"_s);
    QStringList found;
    for (const QRegularExpressionMatch &match : argument.globalMatch(text))
        found.append(match.captured());
    found.sort();
    found.removeDuplicates();
    return found;
}

QStringList htmlTagsOf(const QString &text)
{
    static const QRegularExpression tag(u"</?[a-zA-Z][^>]*>"_s);
    QStringList found;
    for (const QRegularExpressionMatch &match : tag.globalMatch(text))
        found.append(match.captured());
    return found;
}

QString translationsFolder()
{
    return QStringLiteral(QUARVEL_TEMPLATES_TRANSLATIONS);
}

} // namespace

class TranslationTest : public TemplatesTest
{
protected:
    // Every window and dialog of the application, made anew (in the
    // language installed at the time).
    std::unique_ptr<QWidget> make(const QString &which)
    {
        if (which == u"FillDialog"_s) {
            const QString envelope =
                sealTemplate(u"letter-%1.qvt"_s.arg(++sealed),
                             "Dear [CLIENT NAME],\nyours, [YOUR NAME]\n", u"letter.txt"_s);
            const TemplateDocument document =
                TemplateDocument::load(envelope, QString::fromLatin1(kPassphrase));
            EXPECT_TRUE(document.isValid()) << document.errorString.toStdString();
            return std::make_unique<FillDialog>(*session, document);
        }
        if (which == u"GetTemplatesDialog"_s)
            return std::make_unique<GetTemplatesDialog>(*session);
        if (which == u"PassphraseDialog"_s)
            return std::make_unique<PassphraseDialog>(QString());
        if (which == u"ProfileDialog"_s)
            return std::make_unique<ProfileDialog>(*session);
        if (which == u"SettingsDialog"_s)
            return std::make_unique<SettingsDialog>(*session);
        return std::make_unique<TipsDialog>(*session);
    }

    void SetUp() override
    {
        TemplatesTest::SetUp();
        session = std::make_unique<Session>();
    }

    std::unique_ptr<Session> session;
    int sealed = 0;
};

// The windows speak the language of the locale: the menus and a dialog's
// buttons, and no two of a window's mnemonics clash once translated.
TEST_F(TranslationTest, WindowsSpeakEachLanguage)
{
    const QStringList dialogs = {u"FillDialog"_s,    u"GetTemplatesDialog"_s, u"PassphraseDialog"_s,
                                 u"ProfileDialog"_s, u"SettingsDialog"_s,     u"TipsDialog"_s};
    for (const Language &language : kLanguages) {
        SCOPED_TRACE(language.name);
        const ScopedTranslation translation(language.locale);
        ASSERT_TRUE(translation.loaded);

        session->overrideCatalogueFolders({templates});
        MainWindow window(*session);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QStringList menus;
        for (const QAction *action : window.menuBar()->actions())
            menus.append(action->text());
        EXPECT_EQ(menus, language.menus);
        // The menu bar's and the window's mnemonics share the Alt key.
        expectUnique(actionMnemonics(window.menuBar()->actions()) + mnemonicsIn(&window, true),
                     "main window");
        for (const QAction *action : window.menuBar()->actions())
            expectUnique(actionMnemonics(action->menu()->actions()),
                         action->text().toUtf8().constData());

        for (const QString &which : dialogs) {
            SCOPED_TRACE(which.toStdString());
            const std::unique_ptr<QWidget> dialog = make(which);
            expectUnique(mnemonicsIn(dialog.get(), false), "dialog");
            if (which == u"GetTemplatesDialog"_s)
                EXPECT_EQ(dialog->findChild<QPushButton *>(u"get"_s)->text(), language.getButton);
            if (which == u"FillDialog"_s)
                EXPECT_EQ(dialog->findChild<QPushButton *>(u"save"_s)->text(), language.saveButton);
        }
    }
}

// Each language picks the plural form its grammar wants for the count; in
// English too, which has a file for its plural forms only.
TEST_F(TranslationTest, CountsTakeEachLanguagesPluralForms)
{
    static constexpr auto kRead = "%n record(s) read; choose one to fill the form.";
    const struct
    {
        const char *name;
        QLocale locale;
        int count;
        QString text;
    } cases[] = {
        {"English, one", QLocale(QLocale::English, QLocale::UnitedStates), 1,
         u"1 record read; choose it to fill the form."_s},
        {"English, none", QLocale(QLocale::English, QLocale::UnitedStates), 0,
         u"0 records read; choose one to fill the form."_s},
        {"English, two", QLocale(QLocale::English, QLocale::UnitedStates), 2,
         u"2 records read; choose one to fill the form."_s},
        // French counts none as one.
        {"French, none", QLocale(QLocale::French, QLocale::France), 0,
         u"0 fiche lue\u00a0; choisissez-la pour remplir le formulaire."_s},
        {"French, two", QLocale(QLocale::French, QLocale::France), 2,
         u"2 fiches lues\u00a0; choisissez-en une pour remplir le formulaire."_s},
        {"Spanish, one", QLocale(QLocale::Spanish, QLocale::Spain), 1,
         u"1 registro leído; elíjalo para rellenar el formulario."_s},
        {"Spanish, none", QLocale(QLocale::Spanish, QLocale::Spain), 0,
         u"0 registros leídos; elija uno para rellenar el formulario."_s},
        {"Chinese, two", QLocale(QLocale::Chinese, QLocale::China), 2,
         u"已读取 2 条记录；请选择一条来填写表单。"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const ScopedTranslation translation(row.locale);
        ASSERT_TRUE(translation.loaded);
        EXPECT_EQ(QCoreApplication::translate("FillDialog", kRead, nullptr, row.count), row.text);
    }
}

// Every message of every language is translated, and no translation lost
// what the program fills in (%1, %n), a mnemonic or the HTML around it.
TEST(TemplatesTranslationFiles, EveryMessageIsTranslatedWholly)
{
    const struct
    {
        QString language;
        int pluralForms;
    } files[] = {{u"fr"_s, 2}, {u"es"_s, 2}, {u"zh_CN"_s, 1}, {u"en"_s, 2}};
    QMap<QString, QSet<QString>> sourcesOf; // language → "context|source"
    QMap<QString, QSet<QString>> pluralsOf; // the same, of the messages with %n
    for (const auto &file : files) {
        SCOPED_TRACE(file.language.toStdString());
        const QList<Message> messages = readTsFile(
            QDir(translationsFolder()).filePath(u"templates_%1.ts"_s.arg(file.language)));
        ASSERT_FALSE(messages.isEmpty());
        for (const Message &message : messages) {
            SCOPED_TRACE((message.context + u": "_s + message.source).toStdString());
            sourcesOf[file.language].insert(message.context + u'|' + message.source);
            if (message.numerus)
                pluralsOf[file.language].insert(message.context + u'|' + message.source);
            EXPECT_TRUE(message.finished);
            ASSERT_EQ(message.translations.size(), message.numerus ? file.pluralForms : 1);
            for (const QString &translation : message.translations) {
                SCOPED_TRACE(translation.toStdString());
                EXPECT_FALSE(translation.trimmed().isEmpty());
                EXPECT_EQ(argumentsOf(translation), argumentsOf(message.source));
                EXPECT_EQ(mnemonicOf(translation).isNull(), mnemonicOf(message.source).isNull());
                EXPECT_EQ(translation.count(u'&'), message.source.count(u'&'));
                EXPECT_EQ(htmlTagsOf(translation), htmlTagsOf(message.source));
            }
        }
    }
    // The languages have the same messages; English has the plural ones only.
    EXPECT_EQ(sourcesOf.value(u"es"_s), sourcesOf.value(u"fr"_s));
    EXPECT_EQ(sourcesOf.value(u"zh_CN"_s), sourcesOf.value(u"fr"_s));
    EXPECT_FALSE(pluralsOf.value(u"fr"_s).isEmpty());
    EXPECT_EQ(sourcesOf.value(u"en"_s), pluralsOf.value(u"fr"_s));
}
