#pragma once

#include <Qt>

// The item roles of the roster model. Header rows answer only GroupTitle,
// GroupHeader, OfflineHeader and the two filter roles; student rows answer
// the rest.
namespace StudentRole {
enum : int {
    Uid = Qt::UserRole + 1, // 257
    Kind,                   // 0 class member, 1 removed from the class, -1 visitor
    Name,                   // display name
    Thumb,                  // picture URL
    Placeholder,            // "-" for class members
    Mobile,
    Token,         // -1 for offline rows
    HandUp,        // bool
    Speaking,      // bool
    Spare,         // bool
    ChatForbidden, // bool
    MicPassed,     // bool: the microphone test succeeded
    HandUpTime,    // epoch seconds, -1 while the hand is down
    GoodCount,
    CallState,     // -1 none, 1 called, 2 answered
    Unused,        // 272: no value
    ReportedValue, // full-screen mode, -1 none
    DeviceOrder,   // the device code's place in the status order
    DoneState,     // 0 none, 1 not answered, 2 answered
    FilterName,    // the keyword filter's role: display name, the marker on headers
    Present,       // bool: online or visitor group
    RecessState,
    QrLoginPending, // bool
    QrLoginIds,     // QStringList
    MicAnswered,    // bool: 281
    DeviceCode,     // 282: the raw device code "dt", for the device icon
    GroupTitle = 513,
    GroupHeader = 514,
    GroupFilter = 515, // the group filter's role: group id text, the marker on headers
    OfflineHeader = 516,
};
} // namespace StudentRole

// The fields a student row sorts by; a row without a record reads as all
// zeros, as its empty fields do.
struct StudentSortKey
{
    bool speaking = false;
    bool handUp = false;
    int goodCount = 0;
    int uid = 0;
    int token = 0;
};

// What header rows answer in both filter roles; the filters always let it
// through, so group rows stay whatever the keyword.
inline constexpr char StudentFilterMarker[] = "d50e2bd0-b457-11e5-9f22-ba0be0483c18";
