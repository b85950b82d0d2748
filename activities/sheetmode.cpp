#include "sheetmode.h"

SheetMode::SheetMode(TzWebsocketClient *client, int planId, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_planId(planId)
{
}
