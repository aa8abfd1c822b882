// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QDialog>

#include <memory>

class Session;

// The tip of the day: one tip, the next and previous ones, and whether
// tips show at start. Each showing steps the stored tip number on.
class TipsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TipsDialog(Session &session, QWidget *parent = nullptr);
    ~TipsDialog() override;

    // Whether the settings ask for a tip at start.
    static bool showsAtStart(Session &session);

private:
    class Private;
    std::unique_ptr<Private> d;
};
