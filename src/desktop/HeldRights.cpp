// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Quarvel developers
#include <Quarvel/HeldRights.h>

#include <utility>

namespace {

// Rights are asked for with the password dialog allowed. Every request of
// the library goes through request(), so these flags are written only here.
constexpr Authorization::Flags kRequestFlags =
    Authorization::InteractionAllowed | Authorization::ExtendRights | Authorization::PreAuthorize;

} // namespace

// Its destructor frees the reference only when `owned` is set, so a borrowed reference is never
// freed by the holder.
class HeldRights::Private
{
public:
    Private() = default;
    Private(AuthorizationRef reference, bool owned, Authorization::Status status)
        : reference(reference), owned(owned), status(status)
    {}
    ~Private()
    {
        if (owned)
            Authorization::free(reference);
    }
    Private(const Private &) = delete;
    Private &operator=(const Private &) = delete;

    AuthorizationRef reference = nullptr;
    bool owned = false;
    // The default status makes an empty holder unusable.
    Authorization::Status status = Authorization::InvalidReference;
};

HeldRights::HeldRights() : d(std::make_unique<Private>()) {}

// Delegating to the default constructor gives this holder an empty Private to swap into `other`,
// so a moved-from holder still has a Private and status() and reference() work on it.
HeldRights::HeldRights(HeldRights &&other) : HeldRights()
{
    d.swap(other.d);
}

HeldRights &HeldRights::operator=(HeldRights &&other)
{
    HeldRights taken(std::move(other));
    // On a move from itself the holder keeps its reference: `taken` first takes it, then this swap
    // gives it back.
    d.swap(taken.d); // the reference held before goes with `taken`
    return *this;
}

HeldRights::~HeldRights() = default;

HeldRights HeldRights::request(const QString &tool)
{
    HeldRights rights;
    AuthorizationRef reference = nullptr;
    const Authorization::Status created = Authorization::create(&reference, kRequestFlags);
    if (created != Authorization::Success) {
        rights.d->status = created;
        // The holder keeps its empty Private with this status: nothing was created, so nothing is
        // freed.
        return rights;
    }
    rights.d = std::make_unique<Private>(reference, true,
                                         Authorization::copyRights(reference, tool, kRequestFlags));
    return rights;
}

HeldRights HeldRights::borrowOrRequest(AuthorizationRef reference, const QString &tool)
{
    if (reference == nullptr)
        return request(tool);
    HeldRights rights;
    // Success is set without asking anything; `owned` stays false.
    rights.d = std::make_unique<Private>(reference, false, Authorization::Success);
    return rights;
}

Authorization::Status HeldRights::status() const
{
    return d->status;
}

AuthorizationRef HeldRights::reference() const
{
    return d->reference;
}

AuthorizationRef HeldRights::release()
{
    AuthorizationRef reference = std::exchange(d->reference, nullptr);
    d->owned = false;
    // With `owned` cleared and the status reset, the destructor frees nothing and isUsable() is
    // false afterwards.
    d->status = Authorization::InvalidReference;
    return reference;
}

void HeldRights::reset()
{
    // Replacing `d` destroys the old Private, which frees its reference when it is owned.
    d = std::make_unique<Private>();
}
