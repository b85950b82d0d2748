#pragma once

#include "objectwrapper.h"

#include <memory>

// The late-callback guard for one reply handler: the handler keeps a copy,
// asks get() before it touches the object, and the wrapper goes with the
// last copy, whether or not the handler ever runs.
template<typename T>
class ReplyGuard
{
public:
    explicit ReplyGuard(T *object)
        : m_wrapper(std::make_shared<ObjectWrapper>(QMap<QString, QObject *>{{QStringLiteral("this"), object}}))
    {
    }

    // Null once the object is gone.
    T *get() const { return qobject_cast<T *>(m_wrapper->GetObject(QStringLiteral("this"))); }

private:
    std::shared_ptr<ObjectWrapper> m_wrapper;
};
