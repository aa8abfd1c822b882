// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <Quarvel/PManager.h>
#include <Quarvel/private/PropertyList.h>

#include "ScopedEnvironment.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

// Switches the display language for the scope of a test.
inline void setDisplayLanguage(QLocale::Language language, QLocale::Territory territory)
{
    QLocale::setDefault(QLocale(language, territory));
}

// Each test gets its own home folder and store files in a temporary folder:
// nothing touches the real home folder or /Library.
class Prefs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QDir().mkpath(home());
        // The user folder is left for save() to make; the machine-wide one
        // is the administrator's.
        QDir().mkpath(QFileInfo(systemPath()).absolutePath());
        m_environment.set("HOME", home());
        setDisplayLanguage(QLocale::English, QLocale::UnitedStates);
    }

    void TearDown() override { setDisplayLanguage(QLocale::English, QLocale::UnitedStates); }

    QString home() const { return m_folder.filePath(u"home"_s); }
    QString userPath() const { return m_folder.filePath(u"user/Paperlyn.plist"_s); }
    QString systemPath() const { return m_folder.filePath(u"system/Paperlyn.plist"_s); }

    std::unique_ptr<PManager> manager() const
    {
        return std::make_unique<PManager>(userPath(), systemPath());
    }

    static void writeStore(const QString &path, const QVariantMap &store)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(PropertyList::writeFile(path, store));
    }

    static QVariantMap readStore(const QString &path)
    {
        return PropertyList::readFile(path).toMap();
    }

    QTemporaryDir m_folder;
    TestSupport::ScopedEnvironment m_environment;
};
