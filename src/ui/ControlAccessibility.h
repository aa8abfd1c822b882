// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QString>

class QKeyEvent;
class QVAuthorizationView;

// The controls without a mouse. Assistive technologies see the link as a link
// that can be pressed (and that tells whether it was visited), the padlock as
// a button that can be pressed and says whether it is locked; both are
// pressed from the keyboard with the same keys.
namespace ControlAccessibility {

// Makes the descriptions known to Qt, and the controls' texts in the
// application's language; any number of calls.
void install();

// What a click on the padlock does, in the application's language: its
// tooltip, and its help for assistive technologies.
QString padlockHint(const QVAuthorizationView *view);

// Whether `event` presses a control: Space, Return or Enter, with no modifier
// but the keypad's.
bool isPressKey(const QKeyEvent *event);

} // namespace ControlAccessibility
