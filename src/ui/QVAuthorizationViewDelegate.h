// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <Quarvel/quarvelwidgets_export.h>

class QVAuthorizationView;

/// Told when a padlock view gains or gives up the administrator right. Both
/// are called on the thread that locked or unlocked the view (the user-
/// interface thread for clicks), before the padlock's animation starts.
class QUARVELWIDGETS_EXPORT QVAuthorizationViewDelegate
{
public:
    virtual ~QVAuthorizationViewDelegate() = default;

    /// The right was granted: `view` is unlocked and holds its reference.
    virtual void authorizationDidAuthorize(QVAuthorizationView *view) = 0;
    /// `view` is locked and its reference was freed.
    virtual void authorizationDidDeauthorize(QVAuthorizationView *view) = 0;
};
