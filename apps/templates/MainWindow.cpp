// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers

#include "MainWindow.h"

#include "Session.h"

class MainWindow::Private
{
};

MainWindow::MainWindow(Session &, QWidget *parent)
    : QMainWindow(parent), d(std::make_unique<Private>())
{}

MainWindow::~MainWindow() = default;
