// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/QVAuthorizationView.h>
#include <Quarvel/QVHyperlink.h>
#include <Quarvel/TestAuthorizationBackend.h>

#include "WidgetPrinters.h"

#include <QAccessible>
#include <QFile>
#include <QHelpEvent>
#include <QLocale>
#include <QMap>
#include <QTest>
#include <QToolTip>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The controls' texts in one language, as a user and a screen reader meet them.
struct Texts
{
    // padlock is the padlock's accessible Name. locked and unlocked are its Description in each
    // state. clickToUnlock and clickToLock are its Help text and tooltip in the matching state.
    // notVisited and visited are the hyperlink's Description before and after a click.
    QString padlock;
    QString locked;
    QString unlocked;
    QString clickToUnlock;
    QString clickToLock;
    QString visited;
    QString notVisited;
};

// One row of the table: name labels failures through SCOPED_TRACE, locale becomes the default
// before the controls are built, and texts holds what they must then say.
struct Language
{
    const char *name;
    QLocale locale;
    Texts texts;
};

// Expected for the English row and also for German, a language with no translation of its own.
const Texts english = {u"Padlock"_s,
                       u"Locked"_s,
                       u"Unlocked"_s,
                       u"Click the padlock to make changes."_s,
                       u"Click the padlock to prevent further changes."_s,
                       u"Visited"_s,
                       u"Not visited"_s};

// Shared by the rows for France and Canada, so a region without its own texts gets the language's.
const Texts french = {u"Cadenas"_s,
                      u"Verrouillé"_s,
                      u"Déverrouillé"_s,
                      u"Cliquez sur le cadenas pour apporter des modifications."_s,
                      u"Cliquez sur le cadenas pour empêcher d’autres modifications."_s,
                      u"Visité"_s,
                      u"Non visité"_s};

// Each row sets the default locale anew, so no row depends on the one before it.
const QList<Language> languages = {
    {"French", QLocale(QLocale::French, QLocale::France), french},
    // Canadian French finds the French texts.
    {"French of Canada", QLocale(QLocale::French, QLocale::Canada), french},
    {"Spanish",
     QLocale(QLocale::Spanish, QLocale::Spain),
     {u"Candado"_s, u"Bloqueado"_s, u"Desbloqueado"_s,
      u"Haga clic en el candado para realizar cambios."_s,
      u"Haga clic en el candado para impedir más cambios."_s, u"Visitado"_s, u"No visitado"_s}},
    {"Chinese",
     QLocale(QLocale::Chinese, QLocale::China),
     {u"挂锁"_s, u"已锁定"_s, u"已解锁"_s, u"点按挂锁以进行更改。"_s, u"点按挂锁以防止再次更改。"_s,
      u"已访问"_s, u"未访问"_s}},
    {"English", QLocale(QLocale::English, QLocale::UnitedKingdom), english},
    // A language the library does not speak: English.
    {"German", QLocale(QLocale::German, QLocale::Germany), english},
};

// Runs each case in the application's locale of its row, and puts the test
// program's own locale (and English texts) back afterwards.
class TranslationTest : public testing::Test
{
protected:
    // A backend answering Success lets padlock->unlock(false) return true without asking anyone.
    void SetUp() override
    {
        backend = std::make_shared<TestAuthorizationBackend>();
        backend->setAnswer(Authorization::Success);
        Authorization::setBackend(backend);
    }

    void TearDown() override
    {
        // Cleared first, so no later test inherits this fixture's backend.
        Authorization::setBackend(nullptr);
        // saved was made with the fixture, before the test body changed the default, so this
        // restores the locale that was in force then.
        QLocale::setDefault(saved);
        // The next control made follows the locale again.
        QVHyperlink reset;
    }

    // The tooltip the view shows when the pointer rests on it.
    static QString toolTipOf(QWidget *widget)
    {
        // (10, 10) lies inside every control measured here; the global position is derived from
        // it, as a real pointer event would carry.
        const QPoint inside(10, 10);
        QHelpEvent help(QEvent::ToolTip, inside, widget->mapToGlobal(inside));
        QCoreApplication::sendEvent(widget, &help);
        // The text is read back from QToolTip, then hidden so the next call starts with no tooltip
        // showing.
        const QString text = QToolTip::text();
        QToolTip::hideText();
        return text;
    }

    // A default-constructed QLocale copies the default locale current at construction.
    const QLocale saved;
    std::shared_ptr<TestAuthorizationBackend> backend;
};

} // namespace

// A new window per row: the controls are created after setDefault, so each picks up that row's
// locale.
TEST_F(TranslationTest, ControlsSpeakTheApplicationsLanguage)
{
    for (const Language &language : languages) {
        SCOPED_TRACE(language.name);
        QLocale::setDefault(language.locale);
        const Texts &texts = language.texts;

        QWidget window;
        window.resize(300, 100);
        auto *padlock = new QVAuthorizationView(&window);
        padlock->setGeometry(0, 0, 300, 43);
        auto *link = new QVHyperlink(u"Templates"_s, &window);
        link->setGeometry(0, 50, 300, 30);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        // What a screen reader says of the padlock, and what the pointer shows.
        QAccessibleInterface *lock = QAccessible::queryAccessibleInterface(padlock);
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->text(QAccessible::Name), texts.padlock);
        EXPECT_EQ(lock->text(QAccessible::Description), texts.locked);
        EXPECT_EQ(lock->text(QAccessible::Help), texts.clickToUnlock);
        EXPECT_EQ(toolTipOf(padlock), texts.clickToUnlock);
        // After unlocking, the Description, the Help text and the tooltip must all switch to their
        // unlocked texts.
        ASSERT_TRUE(padlock->unlock(false));
        EXPECT_EQ(lock->text(QAccessible::Description), texts.unlocked);
        EXPECT_EQ(lock->text(QAccessible::Help), texts.clickToLock);
        EXPECT_EQ(toolTipOf(padlock), texts.clickToLock);
        padlock->lock(false);

        QAccessibleInterface *linkText = QAccessible::queryAccessibleInterface(link);
        ASSERT_NE(linkText, nullptr);
        EXPECT_EQ(linkText->text(QAccessible::Name), u"Templates"_s);
        EXPECT_EQ(linkText->text(QAccessible::Description), texts.notVisited);
        // Clicking marks the link visited: its Name stays the application's own "Templates", only
        // its Description changes.
        link->click();
        EXPECT_EQ(linkText->text(QAccessible::Description), texts.visited);
    }
}

// A caption and a tooltip set by the application replace the translated defaults, even in a
// translated locale.
TEST_F(TranslationTest, TheApplicationsOwnTextsComeFirst)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QVAuthorizationView padlock;
    padlock.resize(300, 43);
    padlock.setCaption(u"Modifier les réglages"_s);
    padlock.setToolTip(u"Réservé à l’administrateur"_s);
    QAccessibleInterface *lock = QAccessible::queryAccessibleInterface(&padlock);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->text(QAccessible::Name), u"Modifier les réglages"_s);
    EXPECT_EQ(toolTipOf(&padlock), u"Réservé à l’administrateur"_s);
}

// The desktop's password dialog shows the polkit action's message in the
// user's language: every action carries each of Paperlyn's languages.
TEST(PolicyTranslations, EveryActionSpeaksEachLanguage)
{
    // QUARVEL_POLICY_FILE must be defined at build time as the path of the polkit policy XML.
    QFile file(QStringLiteral(QUARVEL_POLICY_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // action → "description fr" → text ("" for the untranslated one).
    QMap<QString, QMap<QString, QString>> texts;
    QString action;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // action keeps the id of the latest <action>; every description or message that follows is
        // filed under it.
        if (xml.name() == u"action")
            action = xml.attributes().value(u"id"_s).toString();
        else if (xml.name() == u"description" || xml.name() == u"message") {
            // The key is the element name, a space and xml:lang. For example, <message
            // xml:lang="fr"> gives "message fr". An element without xml:lang gives "message ",
            // which trimmed() turns into "message".
            const QString key =
                xml.name().toString() + u' ' + xml.attributes().value(u"xml:lang"_s).toString();
            texts[action].insert(key.trimmed(), xml.readElementText());
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Exactly two action ids must be found; a missing or extra action fails here.
    ASSERT_EQ(texts.size(), 2);
    for (auto entry = texts.cbegin(); entry != texts.cend(); ++entry) {
        SCOPED_TRACE(entry.key().toStdString());
        for (const QString &kind : {u"description"_s, u"message"_s}) {
            // QMap::value returns an empty QString for an absent key, so a missing English text
            // fails the next check.
            const QString english = entry->value(kind);
            EXPECT_FALSE(english.isEmpty()) << kind.toStdString();
            // These must match the xml:lang values in the policy file exactly, "zh_CN" included.
            for (const QString &language : {u"fr"_s, u"es"_s, u"zh_CN"_s}) {
                const QString translated = entry->value(kind + u' ' + language);
                EXPECT_FALSE(translated.isEmpty())
                    << kind.toStdString() << ' ' << language.toStdString();
                // A translation equal to the English text counts as untranslated.
                EXPECT_NE(translated, english)
                    << kind.toStdString() << ' ' << language.toStdString();
            }
        }
    }
}
