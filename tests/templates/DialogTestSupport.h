// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include "PythonSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

// The user store's file: PManager gives its path with "~" for the home folder.
inline QString userStoreFile(const QString &userStorePath)
{
    if (userStorePath == u"~"_s || userStorePath.startsWith(u"~/"_s))
        return QDir::homePath() + userStorePath.mid(1);
    return userStorePath;
}

// The profile store as python3's plistlib reads it: the independent reader
// of what the application saved. Dates and data come as their Python texts.
inline QJsonObject readStoreWithPlistlib(const QString &path)
{
    const TestSupport::ProcessResult python =
        PythonSupport::runPython(u"import json, plistlib, sys\n"
                                 "with open(sys.argv[1], 'rb') as f:\n"
                                 "    print(json.dumps(plistlib.load(f), default=str))\n"_s,
                                 {userStoreFile(path)});
    EXPECT_EQ(python.exitCode, 0) << python.err.toStdString();
    return QJsonDocument::fromJson(python.out).object();
}

// Shows `window` (a dialog or a main window) and waits until it has the
// keyboard.
inline void showAndActivate(QWidget &window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Types `text` into `widget` key by key, accented letters too (which
// QTest::keyClicks takes only in ASCII).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
    }
}
