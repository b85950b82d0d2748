#pragma once

#include <cstdlib>
#include <memory>

// An xcb reply, freed when it goes out of scope.
namespace platform {

template<typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T>
XcbReply<T> xcbReply(T *reply)
{
    return XcbReply<T>(reply, &std::free);
}

} // namespace platform
