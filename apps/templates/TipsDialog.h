// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class Session;

// The tip of the day: one tip, the next and previous ones, and whether
// tips show at start. Each showing steps the stored tip number on.
//
// The store's CurrentTipOfTheDayID is the number of the tip shown last: a
// new dialog shows the one after it (the first after the last, and the first
// on a fresh store, whose number is -1). Next and Previous store the tip
// they show, so that the next start goes on from there.
class TipsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TipsDialog(Session &session, QWidget *parent = nullptr);
    ~TipsDialog() override;

    // Whether the settings ask for a tip at start.
    static bool showsAtStart(Session &session);

    // Every tip, in the order they are shown.
    static QStringList tips();

private:
    class Private;
    std::unique_ptr<Private> d;
};
