// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/private/PadlockArtwork.h>

#include <Quarvel/private/LockViewGeometry.h>

#include <Quarvel/Bundle.h>

#include <QHash>

using namespace Qt::StringLiterals;

namespace PadlockArtwork {

QString imageName(int state)
{
    switch (state) {
    case lockedPressedState:
        return u"locked-pressed"_s;
    case lockedPointerOverState:
        return u"locked-pointer-over"_s;
    case lockedState:
        return u"locked"_s;
    case unlockedState:
        return u"unlocked"_s;
    case unlockedPressedState:
        return u"unlocked-pressed"_s;
    case unlockedPointerOverState:
        return u"unlocked-pointer-over"_s;
    default:
        if (state > lockedState && state <= frameCount)
            return u"opening-%1"_s.arg(state, 2, 10, QLatin1Char('0'));
        return QString();
    }
}

QImage image(int state)
{
    // Used on the user-interface thread only.
    static QHash<int, QImage> loaded;
    // Asked for on every paint: the name is worked out only on the first.
    const auto found = loaded.constFind(state);
    if (found != loaded.constEnd())
        return *found;
    const QString name = imageName(state);
    if (name.isNull())
        return QImage();

    QImage picture(Bundle::library().pathForResource(name, u"png"_s, u"padlock"_s));
    // Drawn at any resolution, shown 33 points square.
    if (!picture.isNull())
        picture.setDevicePixelRatio(picture.height() / LockViewGeometry::padlockSize);
    loaded.insert(state, picture);
    return picture;
}

QString soundPath(bool opening)
{
    return Bundle::library().pathForResource(opening ? u"lock-opening"_s : u"lock-closing"_s,
                                             u"wav"_s, u"sounds"_s);
}

} // namespace PadlockArtwork
