#include "studentpraise.h"

#include "service/tzhttpfnc.h"
#include "service/tzmessagekeywords.h"
#include "service/tzwebsocketmode.h"

void PraiseStudent(int uid)
{
    TzHttpFnc::instance()->SendThumbUpMessage(uid);
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    const QString name = mode->GetStudentRecord(uid).name.toHtmlEscaped();
    mode->InserResponseMessage(QStringLiteral("学生%1获得点赞").arg(TzKeyword::ChatNameColor.arg(name)), true);
}
