// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <QImage>
#include <QString>

// The padlock's pictures and sounds, shipped in the library's resources
// (padlock/*.png, sounds/*.wav).
//
// Image states: −2 locked and pressed, −1 locked under the pointer, 0 locked,
// 1 to 15 the frames of the opening shackle, 16 unlocked, 17 unlocked and
// pressed, 18 unlocked under the pointer.
namespace PadlockArtwork {

inline constexpr int lockedPressedState = -2;
inline constexpr int lockedPointerOverState = -1;
inline constexpr int lockedState = 0;
inline constexpr int frameCount = 15; // states 1 to 15
inline constexpr int unlockedState = 16;
inline constexpr int unlockedPressedState = 17;
inline constexpr int unlockedPointerOverState = 18;
inline constexpr int firstState = lockedPressedState;
inline constexpr int lastState = unlockedPointerOverState;

// The resource name of the picture for `state`; a null text outside −2 to 18.
QString imageName(int state);

// The picture for `state`, 33 points square; a null image outside −2 to 18
// or when its file is missing. Each picture is read once and kept.
QImage image(int state);

// The sound of the padlock opening, or closing; a null text when missing.
QString soundPath(bool opening);

} // namespace PadlockArtwork
