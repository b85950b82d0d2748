#pragma once

// The fixed video user ids of a class channel: the teacher's own camera and
// the window the helper program shares. Every other id is a student's.
namespace VideoUid {

constexpr int Teacher = 900000;
constexpr int SharedWindow = 900001;

} // namespace VideoUid
