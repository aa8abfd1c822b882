// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#pragma once

#include <QMainWindow>

#include <memory>

class Session;

// The catalogue's window: search, categories with the document types'
// legend, the templates in a sortable list, and the selected one's text.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(Session &session, QWidget *parent = nullptr);
    ~MainWindow() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
