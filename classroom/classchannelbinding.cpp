#include "classchannelbinding.h"

#include "messagelistmodel.h"
#include "sqltreemodel.h"

#include "service/tzendpoints.h"
#include "service/tzglobalvalue.h"
#include "service/tzwebsocketclient.h"
#include "service/tzwebsocketmode.h"

TzWebsocketClient *ClassChannelBinding::bind()
{
    const int uid = GetUserDataUid().toInt();
    const QString token = GetUserDataToken();
    const int planId = TzGlobalValue::GetPlanId();
    TzWebsocketClient *client = TzGlobalValue::GetWebsocketClient();
    if (!TzGlobalValue::HasWebsocketClient()) {
        client = new TzWebsocketClient(GetWebSocketUrl(), uid, token, planId);
        TzGlobalValue::SetWebsocketClient(client);
    } else {
        client->SetUserFlagFrom(token);
        client->SetUserIdFrom(uid);
        // The client reads the plan entered from ClassPlan; this asks the
        // class's channel from its beginning, even for the class left last.
        client->SetPlanId(planId);
    }

    TzWebsocketMode *mode = TzWebsocketMode::instance();
    // Wired once, however the previous class was left.
    mode->DisconnectWebsocketClient(client);
    mode->ConnectWebsocketClient(client);
    SqlTreeModel::instance()->ConnectRoster();
    MessageListModel::instance()->bindSource();
    return client;
}

void ClassChannelBinding::unbind()
{
    TzWebsocketMode::instance()->DisconnectWebsocketClient(TzGlobalValue::GetWebsocketClient());
}
