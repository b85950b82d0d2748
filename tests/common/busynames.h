#pragma once

// A page takes a busy name before it sends its request and gives it back
// when the reply has come; while one is out, the page sends no other.

#include "service/tzhttpfnc.h"

#include <QString>

namespace BusyNames {

inline bool isFree(const QString &name)
{
    if (!TzHttpFnc::LockIfUnlocked(name))
        return false;
    TzHttpFnc::Unlock(name);
    return true;
}

} // namespace BusyNames
