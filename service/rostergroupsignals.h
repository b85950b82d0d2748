#pragma once

#include "tzwebsocketmode.h"

// The notifications of one of the messaging model's three row lists (online,
// offline, visitors). The model changes its lists, and an item model follows
// them, through these, so each is written once for all three.
struct RosterGroupSignals
{
    enum Group { Online, Offline, Tourist, GroupCount };

    void (TzWebsocketMode::*beginInsert)(int first, int last);
    void (TzWebsocketMode::*endInsert)();
    void (TzWebsocketMode::*beginRemove)(int first, int last);
    void (TzWebsocketMode::*endRemove)();
    void (TzWebsocketMode::*beginMove)(int first, int last, int destination);
    void (TzWebsocketMode::*endMove)();
    void (TzWebsocketMode::*update)(int first, int last);

    static const RosterGroupSignals &of(Group group)
    {
        using M = TzWebsocketMode;
        static const RosterGroupSignals groups[GroupCount] = {
            {&M::beginInsertOnline, &M::endInsertOnline, &M::beginRemoveOnline, &M::endRemoveOnline,
             &M::beginMoveOnline, &M::endMoveOnline, &M::updateOnline},
            {&M::beginInsertOffline, &M::endInsertOffline, &M::beginRemoveOffline, &M::endRemoveOffline,
             &M::beginMoveOffline, &M::endMoveOffline, &M::updateOffline},
            {&M::beginInsertTourist, &M::endInsertTourist, &M::beginRemoveTourist, &M::endRemoveTourist,
             &M::beginMoveTourist, &M::endMoveTourist, &M::updateTourist},
        };
        return groups[group];
    }
};
