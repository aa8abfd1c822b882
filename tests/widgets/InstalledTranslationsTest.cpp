// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/QVAuthorizationView.h>

#include <QAccessible>
#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The shared library, as installed, carries its translations inside it: an
// application linked to it finds them wherever the library lies.
TEST(InstalledTranslations, TheSharedLibrarySpeaksFrench)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QVAuthorizationView padlock;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&padlock);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), u"Cadenas"_s);
    EXPECT_EQ(accessible->text(QAccessible::Description), u"Verrouillé"_s);
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
