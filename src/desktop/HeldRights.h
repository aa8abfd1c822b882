// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#pragma once

#include <Quarvel/Authorization.h>
#include <Quarvel/quarveldesktop_export.h>

#include <QString>

#include <memory>

/// Holds an authorization reference and frees it when it goes, as
/// std::unique_ptr does for memory. It is how the library, the tool and an
/// application hold a right without a hand-written Authorization::free().
///
///     const HeldRights rights = HeldRights::request(tool);
///     if (!rights.isUsable())
///         return false; // refused or cancelled: rights.status() says which
///     System::executeTool(tool, rights.reference(), arguments);
///
/// A holder can also borrow a reference that stays its owner's and is never
/// freed by the holder. It can be moved, not copied; a moved-from holder
/// holds nothing.
class QUARVELDESKTOP_EXPORT HeldRights
{
public:
    /// Holds nothing.
    HeldRights();
    /// Takes over what `other` holds; `other` then holds nothing.
    HeldRights(HeldRights &&other);
    /// Frees the reference held before, when it is the holder's own.
    HeldRights &operator=(HeldRights &&other);
    /// Frees the reference when it is the holder's own.
    ~HeldRights();

    /// A new reference, asked for the administrator right for `tool` (a null
    /// text when the right is for no particular program), the password
    /// dialog allowed: the call blocks while it is open.
    static HeldRights request(const QString &tool);
    /// `reference` itself when it is not null, borrowed: whether it holds the
    /// right is the launch's to find out. Else request(tool).
    static HeldRights borrowOrRequest(AuthorizationRef reference, const QString &tool);

    ///@{

    /// Success when the right was granted or a reference is borrowed; else
    /// why not (InvalidReference when nothing is held).
    Authorization::Status status() const;
    bool isUsable() const { return status() == Authorization::Success; }
    ///@}
    /// The reference held, null for none. It stays the holder's.
    AuthorizationRef reference() const;
    /// Hands the reference over to the caller, who frees it; the holder then
    /// holds nothing.
    AuthorizationRef release();
    /// Frees the reference now when it is the holder's own; holds nothing
    /// after.
    void reset();

private:
    class Private;
    std::unique_ptr<Private> d;
};
