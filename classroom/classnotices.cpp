#include "classnotices.h"

#include "core/kvanimationtip.h"
#include "service/studentrecord.h"
#include "service/tzwebsocketmode.h"

QString ClassNotices::studentLine(const QString &before, const QString &after, int uid)
{
    // Escaped: the chat shows the line as rich text, where a "<" in a
    // student's name would start a tag and the rest of the line would not show.
    const QString name = TzWebsocketMode::instance()->GetStudentRecord(uid).name.toHtmlEscaped();
    return QStringLiteral("%1 <font color='#ff6705'>%2</font> %3").arg(before, name, after);
}

void ClassNotices::showConnectTip(const QString &type, int uid, QWidget *window)
{
    if (type == QLatin1String("exceed")) {
        KvAnimationTip::ShowTip(tr("exceed max count!"), 3000, window);
    } else if (type == QLatin1String("unsupport")) {
        KvAnimationTip::ShowTip(tr("student web browsers version too low"), 3000, window);
    } else if (type == QLatin1String("no_mic")) {
        KvAnimationTip::ShowTip(tr("student dont have micphone"), 3000, window);
    } else if (type == QLatin1String("refuse")) {
        const StudentRecord student = TzWebsocketMode::instance()->GetStudentRecord(uid);
        QString name = student.name;
        if (name.isEmpty())
            name = student.placeholder;
        if (name.isEmpty())
            name = student.mobile;
        KvAnimationTip::ShowTip(tr("student %1 refuse ask").arg(name), 3000, window);
    }
}
