/*
 * Runs the three requests that prepare a lesson's class and reports each outcome by signal or
 * message box. The course and group requests are answered within load itself, one after the other,
 * while the student list arrives later in onStudentListReply. A busy name is held from the start
 * of load until the third step is counted off. A failed course or group request does not stop the
 * load; the student list alone decides between studentsLoaded and studentsFailed.
 */
#include "classloader.h"

#include "core/kvmessagebox.h"
#include "service/tzglobalvalue.h"
#include "service/tzhttpfnc.h"
#include "service/tzjsonfields.h"
#include "service/tzwebsocketmode.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

namespace {

// The busy name that keeps a second class load from starting.
const QString ClassLoadBusyName = QStringLiteral("GoToCourseList");
// Must equal the number of finishStep calls in one load: two in load and one in
// onStudentListReply. A larger number would leave the busy name held, a smaller one would free it
// too early.
constexpr int ClassLoadSteps = 3;

// The server's code 3002 ("no data") counts as success for the class's
// groups and students.
bool isLoadSuccess(const QString &errorText, const QJsonObject &reply = QJsonObject())
{
    // The code can come as the error text, even with spaces around it, or as the reply's "code"; a
    // reply without one reads as 0 and does not match.
    return errorText.isEmpty() || errorText.trimmed() == QLatin1String("3002")
        || reply.value(QStringLiteral("code")).toInt() == 3002;
}

} // namespace

ClassLoader::ClassLoader(QWidget *dialogParent)
    : QObject(dialogParent)
    , m_dialogParent(dialogParent)
{}

bool ClassLoader::load(const LessonRecord &record)
{
    if (!TzHttpFnc::LockIfUnlocked(ClassLoadBusyName))
        return false;
    m_stepsLeft = ClassLoadSteps;
    emit started();
    TzHttpFnc *http = TzHttpFnc::instance();

    qDebug() << "[KvBasicFrame] start to get course info ....";
    QString errorText;
    const QJsonObject course = TzHttpFnc::GetResultObject(http->GetCourseInfo(record.planId, errorText));
    finishStep();
    qDebug().noquote() << "[KvBasicFrame] GetCourseInfo error:" << errorText;
    if (errorText.isEmpty()) {
        TzGlobalValue::SetTeacherId(TzJson::intValue(course.value(QStringLiteral("teacherId"))));
        emit titleLoaded(course.value(QStringLiteral("courseName")).toString(),
                         course.value(QStringLiteral("className")).toString(),
                         course.value(QStringLiteral("sectionName")).toString());
    } else {
        emit titleFailed();
    }

    qDebug() << "[KvBasicFrame] start to getStudentGroupInfoSync ....";
    // The string is reused, so an error of the course request must not count against the groups.
    errorText.clear();
    const QJsonObject groups = http->getStudentGroupInfoSync(record.classId, errorText);
    finishStep();
    if (isLoadSuccess(errorText, groups)) {
        TzWebsocketMode::instance()->LoadStudentGroups(TzHttpFnc::GetResultArray(groups));
    } else {
        qDebug().noquote() << "[KvBasicFrame] getStudentGroupInfoSync is error:" + errorText;
        KvMessageBox::showNotice(m_dialogParent, QCoreApplication::translate("KvBasicFrame", "错误"),
                                 QCoreApplication::translate("KvBasicFrame", "学生分组信息初始化失败。"));
    }

    qDebug() << "[KvBasicFrame] start to GetStudentListAsync ....";
    QPointer<ClassLoader> self(this);
    http->GetStudentListAsync(record.classId, [self, record](const QJsonObject &reply, const QString &errorText) {
        // With the loader gone its step counter is gone too, so the name is freed directly instead
        // of through finishStep.
        if (!self) {
            TzHttpFnc::Unlock(ClassLoadBusyName);
            return;
        }
        self->onStudentListReply(record, reply, errorText);
    });
    return true;
}

void ClassLoader::finishStep()
{
    // The count goes 3, 2, 1, 0 and frees the name on reaching 0; a further call changes nothing.
    if (m_stepsLeft > 0 && --m_stepsLeft == 0)
        TzHttpFnc::Unlock(ClassLoadBusyName);
}

void ClassLoader::onStudentListReply(const LessonRecord &record, const QJsonObject &reply, const QString &errorText)
{
    finishStep();
    qDebug().nospace() << "[KvBasicFrame] GetStudentListAsync obj:" << reply;
    qDebug().noquote() << "[KvBasicFrame] GetStudentListAsync err:" + errorText;
    const QJsonArray students = TzHttpFnc::GetResultArray(reply);
    if (!isLoadSuccess(errorText)) {
        qDebug().noquote() << "[KvBasicFrame] GetStudentListAsync is error: " + errorText;
        emit studentsFailed();
        return;
    }
    // The ids and the roster are set before studentsLoaded, so its listeners can read them; a
    // failed list leaves both as they were.
    TzGlobalValue::SetPlanId(record.planId);
    TzGlobalValue::SetClassId(record.classId);
    TzGlobalValue::SetCourseId(record.courseId);
    TzGlobalValue::SetPlayMode(record.multiPlay ? 1 : 0);
    TzWebsocketMode::instance()->LoadStudentsData(students);
    emit studentsLoaded();
}
