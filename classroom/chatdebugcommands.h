#pragma once

class LiveTileLayouts;

// The developer commands typed into the class chat: debug tiles and the
// log viewers.
class ChatDebugCommands
{
public:
    // A debug tile; they are numbered on from 100 for the whole process.
    static void addUser(LiveTileLayouts *tiles);
    static void clearUsers(LiveTileLayouts *tiles);
    static void openQtLogWindow();
    // The received-messages viewer of the class's channel; nothing outside a class.
    static void openSocketLogWindow();
};
