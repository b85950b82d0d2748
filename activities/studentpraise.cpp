#include "studentpraise.h"

#include "service/tzhttpfnc.h"
#include "service/tzmessagekeywords.h"
#include "service/tzwebsocketmode.h"

#include <QCoreApplication>

void PraiseStudent(int uid)
{
    const bool sent = TzHttpFnc::instance()->SendThumbUpMessage(uid);
    TzWebsocketMode *mode = TzWebsocketMode::instance();
    // The chat shows the line as HTML: unescaped, markup in a name would show
    // as a link, a picture or a cut name in the class chat.
    const QString name = mode->GetStudentRecord(uid).name.toHtmlEscaped();
    mode->InserResponseMessage(
        QCoreApplication::translate("PraiseStudent", "学生%1获得点赞").arg(TzKeyword::ChatNameColor.arg(name)), true);
    // A praise that was not sent never comes back: noted, it would take the
    // line of the next praise of this student that does.
    if (sent)
        mode->notePraiseLineShown(uid);
}
