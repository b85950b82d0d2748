/*
 * Runs the teacher's side of a class quiz: it loads prepared questions and answer templates, posts
 * a question, collects the answers and publishes or takes back the result. Posting stores the
 * question's kind, id and right answer; messages arriving in OnReceiveQuestionMsg() are compared
 * with that state, and those that match raise the signals for the display. There is one such
 * state, so one question runs at a time, and -1 in quickKind and quickQuestionId means none.
 * Server replies come later, possibly after the engine is gone, so the callbacks that use it hold
 * a QPointer.
 */
#include "sheetmode.h"

#include "answertext.h"
#include "quizroster.h"
#include "studentinfo.h"

#include "core/kvmessagebox.h"
#include "service/tzhttpfnc.h"
#include "service/tzsignalcode.h"
#include "service/tzwebsocketclient.h"

#include <QDebug>
#include <QJsonDocument>
#include <QTime>
#include <QWidget>

#include <algorithm>

namespace {

// Students per take-back request: 250 answers go out as pieces of 100, 100 and 50.
constexpr int TakebackPieceSize = 100;

// Q_CONSTRUCTOR_FUNCTION runs this before main(), so the types are known to Qt's meta-type system
// before an engine can send them through a queued connection.
void RegisterSheetMetaTypes()
{
    qRegisterMetaType<Question>("Question");
    qRegisterMetaType<StudentAnswerInfo>("StudentAnswerInfo");
    qRegisterMetaType<StudentInfo>("StudentInfo");
}
Q_CONSTRUCTOR_FUNCTION(RegisterSheetMetaTypes)

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString compact(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// A JSON value holding a whole number, as a number or as decimal text.
bool readNumber(const QJsonValue &value, int *number)
{
    // 7 and "7" both give 7; 7.5, "7a", a number beyond int and any other JSON type return false.
    // *number may have been written on failure as well, so only the return value tells whether it
    // counts.
    bool ok = false;
    if (value.isDouble()) {
        const double d = value.toDouble();
        ok = d == double(qint64(d)) && qAbs(d) < 2147483647.0;
        *number = int(d);
    } else if (value.isString()) {
        *number = value.toString().toInt(&ok);
    }
    return ok;
}

const QJsonArray &pollOptions(int index)
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The index is not checked here; it must be 0 to 2, which PostSurvey() makes sure of.
    static const QJsonArray polls[] = {
        QJsonArray{QStringLiteral("A可以"), QStringLiteral("B不可以")},
        QJsonArray{QStringLiteral("A需要"), QStringLiteral("B不需要")},
        QJsonArray{QStringLiteral("A明白"), QStringLiteral("B不明白")},
    };
    return polls[index];
}

} // namespace

SheetMode::SheetMode(TzWebsocketClient *client, int planId, QObject *parent)
    : QObject(parent)
    , planId(planId)
{
    // The timers do not exist yet while setClient() and the two requests run, so none of these
    // three may use a timer directly.
    setClient(client);
    requestQuestionBank();
    requestTemplates();
    // Each quick-test answer starts this timer afresh, so a burst of answers leads to one report,
    // sent once no answer has come for UpdateDelayMs.
    updateTimer = new QTimer(this);
    updateTimer->setSingleShot(true);
    updateTimer->setInterval(UpdateDelayMs);
    clockTimer = new QTimer(this);
    // What counts is whether this timer is running: until it ends, postPrepared(), both
    // PostQuickTest() forms and PublishedAnswer() refuse to act. Its timeout has nothing to do.
    postTimer = new QTimer(this);
    postTimer->setSingleShot(true);
    postTimer->setInterval(PostGuardMs);
    connect(updateTimer, &QTimer::timeout, this, &SheetMode::UpdateQustionTimerOut);
    connect(clockTimer, &QTimer::timeout, this, &SheetMode::Timeout);
    connect(postTimer, &QTimer::timeout, this, &SheetMode::PostQuestionTimerOut);
}

SheetMode::~SheetMode() = default;

void SheetMode::setClient(TzWebsocketClient *newClient)
{
    // The old connections go first, so that setting the same client again does not have every
    // message handled twice. Both signals lead to one slot, which sorts messages by their code and
    // not by the signal that brought them.
    if (client) {
        disconnect(client, &TzWebsocketClient::receiveQuestionMsg, this, &SheetMode::OnReceiveQuestionMsg);
        disconnect(client, &TzWebsocketClient::receiveSignalMsg, this, &SheetMode::OnReceiveQuestionMsg);
    }
    if (newClient) {
        client = newClient;
        connect(newClient, &TzWebsocketClient::receiveQuestionMsg, this, &SheetMode::OnReceiveQuestionMsg);
        connect(newClient, &TzWebsocketClient::receiveSignalMsg, this, &SheetMode::OnReceiveQuestionMsg);
    } else if (!client) {
        lastError = QStringLiteral("websocket Client is NULL!");
    }
}

int SheetMode::studentCount() const
{
    return QuizRoster::studentCount();
}

QMap<int, QString> SheetMode::uidNameMap() const
{
    return QuizRoster::uidNameMap();
}

QString SheetMode::studentName(const QString &uid) const
{
    return QuizRoster::studentName(uid.toInt());
}

void SheetMode::showError(const QString &text)
{
    KvMessageBox::showNotice(nullptr, tr("错误"), text);
}

bool SheetMode::reportFailure(const QString &what, const QString &error, const ResultFunc &func)
{
    // Returns true when there was an error; the notice has then been shown and func has heard
    // false, so the caller just returns. On success func is not called, and telling it is left to
    // the caller.
    if (error.isEmpty())
        return false;
    showError(what + error);
    if (func)
        func(false);
    return true;
}

// Loading -------------------------------------------------------------------

void SheetMode::requestTemplates()
{
    // One row per template type: the list it fills, the signal that announces it and the texts for
    // log and failure. templateAnswers() switches on the same type numbers, so a new type needs a
    // row here and a case there.
    struct TemplateKind
    {
        int type;
        QJsonArray SheetMode::*list;
        void (SheetMode::*prepared)(QJsonArray);
        const char *label;
        const char *error;
    };
    static const TemplateKind kinds[] = {
        {1, &SheetMode::choiceTemplates, &SheetMode::ChoiceTPLPrepared,
         "array_template_choose:", QT_TRANSLATE_NOOP("SheetMode", "选择题模板获取失败!\n")},
        {2, &SheetMode::interactiveTemplates, &SheetMode::InteractiveTPLPrepared,
         "array_template_interaction:", QT_TRANSLATE_NOOP("SheetMode", "互动问答模板获取失败!\n")},
        {3, &SheetMode::trueFalseTemplates, &SheetMode::TrueOrFalseTPLPrepared,
         "array_template_TFNG:", QT_TRANSLATE_NOOP("SheetMode", "判断题模板获取失败!\n")},
        {4, &SheetMode::fillTemplates, &SheetMode::FillBlankTPLPrepared,
         "array_template_fill:", QT_TRANSLATE_NOOP("SheetMode", "填空题模板获取失败!\n")},
    };
    for (const TemplateKind &kind : kinds) {
        QPointer<SheetMode> self(this);
        TzHttpFnc::instance()->GetQuestionTypeAsync(
            kind.type, [self, kind](const QJsonObject &reply, const QString &error) {
                if (!self)
                    return;
                if (!error.isEmpty()) {
                    self->templatesLoaded = false;
                    // The table holds the untranslated text, marked by QT_TRANSLATE_NOOP for the
                    // translation tools; the translation is looked up here, when the notice is
                    // shown.
                    self->showError(tr(kind.error) + error);
                    return;
                }
                self->templatesLoaded = true;
                const QJsonArray list = TzHttpFnc::GetResultObject(reply).value(QStringLiteral("data")).toArray();
                self->*(kind.list) = list;
                qDebug().noquote() << kind.label << compact(list);
                // The list is stored before the signal goes out, so a receiver that calls
                // templateAnswers() at once finds the new entries.
                emit(self->*(kind.prepared))(list);
            });
    }
}

void SheetMode::requestQuestionBank()
{
    // Emptied right away and not when the reply comes: until then, and after a failed request,
    // there is no prepared question to post. Plan id 0 stands for no class and sends no request.
    preparedQuestions.clear();
    if (planId == 0) {
        lastError = QStringLiteral("playId is NULL!");
        return;
    }
    QPointer<SheetMode> self(this);
    TzHttpFnc::instance()->GetExamQuestionAsync(planId, [self](const QJsonObject &reply, const QString &error) {
        if (!self)
            return;
        const QJsonArray result = TzHttpFnc::GetResultArray(reply);
        qDebug().noquote() << compact(reply);
        if (!error.isEmpty()) {
            self->lastError = error;
            self->bankLoaded = false;
            return;
        }
        for (const QJsonValue &item : result) {
            if (item.isObject())
                self->preparedQuestions.append(Question(item.toObject()));
        }
        self->bankLoaded = true;
        emit self->preparedQuestionChanged(self->preparedQuestions);
    });
}

void SheetMode::UpdataALLInfo()
{
    requestQuestionBank();
    requestTemplates();
    // Only the collected answers go; the kind and id of a running question stay, so further
    // answers to it are still taken.
    clearAnswers();
}

QJsonArray SheetMode::templateAnswers(int type, int phraseId) const
{
    const QJsonArray *list = nullptr;
    switch (type) {
    case 1:
        list = &choiceTemplates;
        break;
    case 2:
        list = &interactiveTemplates;
        break;
    case 3:
        list = &trueFalseTemplates;
        break;
    case 4:
        list = &fillTemplates;
        break;
    default:
        return QJsonArray();
    }
    // The "answer" field is itself a JSON array written as text, hence the second parse. For
    // phraseId 7, an entry with phraseId "7" and answer "["A","B"]" gives the two items A and B.
    // An unknown type, an id that is not in the list or unreadable text gives an empty array.
    for (const QJsonValue &item : *list) {
        const QJsonObject entry = item.toObject();
        int id = 0;
        if (!readNumber(entry.value(QStringLiteral("phraseId")), &id) || id != phraseId)
            continue;
        const QJsonArray answers =
            QJsonDocument::fromJson(entry.value(QStringLiteral("answer")).toString().toUtf8()).array();
        qDebug().noquote() << compact(answers);
        return answers;
    }
    return QJsonArray();
}

// Posting -------------------------------------------------------------------

void SheetMode::resetRunningQuestion(bool dropAnswers)
{
    // Brings the state back to "no question runs" and restarts the time from which answers are
    // measured. The -1 values are what matchesRunning(), handleAnswer() and the publication test
    // for, so a posting must set its own values after this call; before it, they would be wiped.
    if (dropAnswers)
        clearAnswers();
    questionStart = QDateTime::currentDateTime();
    currentIndex = -1;
    clockTimer->stop();
    quickKind = -1;
    quickQuestionId = -1;
}

void SheetMode::clearAnswers()
{
    answeredList.clear();
    answeredUids.clear();
}

qint64 SheetMode::secondsSinceQuestionStart() const
{
    // Before the first reset there is no start time, and the result is 0.
    if (!questionStart.isValid())
        return 0;
    return QDateTime::currentSecsSinceEpoch() - questionStart.toSecsSinceEpoch();
}

void SheetMode::endRunningQuestion()
{
    // The answers are kept, so they can still be read after the question was published; it merely
    // stops counting as the running one.
    resetRunningQuestion(false);
}

void SheetMode::PostQuestion(int index)
{
    if (index >= 0 && index < preparedQuestions.size())
        postPrepared(preparedQuestions.at(index));
    lastError = QStringLiteral("index <0 or index > maxSize!");
}

void SheetMode::postPrepared(const Question &question)
{
    // Refused without a message while the guard of the last posting, publication or take-back
    // runs.
    if (postTimer->isActive())
        return;
    resetRunningQuestion(true);
    QJsonObject content;
    content.insert(QStringLiteral("id"), question.planExamId());
    const int type = question.type().toInt();
    content.insert(QStringLiteral("type"), type);
    if (type >= 1 && type <= 3) {
        // Types 1, 2 and 3 become kinds 3, 4 and 5, the range by which publication and take-back
        // recognise a prepared question.
        quickKind = type + 2;
        content.insert(QStringLiteral("qType"), quickKind);
        rightAnswer = type == 3 ? question.answerListText() : question.answer();
        quickQuestionId = question.planExamId().toInt();
    }
    m_sheetKind = 5;
    sheetQuestionId = question.planExamId().toInt();
    content.insert(QStringLiteral("text"), question.descText());
    QJsonArray answers;
    // The second character, a separator, is replaced by a space: "A.Paris" is sent as "A Paris".
    // Entries of type 3 carry no such prefix to rewrite and go out unchanged.
    for (const QString &entry : question.answerList())
        answers.append(type == 3 ? entry : entry.left(1) + QLatin1Char(' ') + entry.mid(2));
    content.insert(QStringLiteral("answer"), answers);
    content.insert(QStringLiteral("questionId"), question.questionId());
    content.insert(QStringLiteral("plan_exam_id"), question.planExamId());
    content.insert(QStringLiteral("pkExamUseQuestion"), question.pkExamUseQuestion());
    content.insert(QStringLiteral("right"), type == 3 ? question.answerListText() : question.answer());
    // The index is only noted here. The display hears of the question when the posted message
    // arrives on the channel and its id leads back to this index.
    currentIndex = preparedQuestions.indexOf(question);
    TzHttpFnc::instance()->SendPostQuestionSignal(compact(content));
    postTimer->start();
}

void SheetMode::PostQuickTest(TEMPLATE_QUESTION type, int phraseId, QString answer)
{
    if (postTimer->isActive())
        return;
    if (!templatesLoaded)
        requestTemplates();
    resetRunningQuestion(true);
    QJsonObject content;
    content.insert(QStringLiteral("type"), QuizKind::postedForm(type, answer));
    content.insert(QStringLiteral("qType"), QuizKind::of(type, answer));
    content.insert(QStringLiteral("phraseType"), type == TemplateInteractive ? 2 : 1);
    content.insert(QStringLiteral("answer"), templateAnswers(type, phraseId));
    content.insert(QStringLiteral("text"), QString());
    content.insert(QStringLiteral("right"), answer);
    rightAnswer = answer;
    // One id request at a time: while the name is held, a second quick test is turned away. The
    // question has no id yet, so the content waits in the callback until the server has given one.
    if (!TzHttpFnc::LockIfUnlocked(QStringLiteral("PostQuickTest")))
        return;
    QPointer<SheetMode> self(this);
    TzHttpFnc::instance()->GetQuestionIdAsync(
        phraseId, answer, [self, content, type](const QJsonObject &reply, const QString &error) mutable {
            // Freed before the engine is tested. Otherwise an engine that went away during the
            // request would leave the name locked, and later quick tests would be refused.
            TzHttpFnc::Unlock(QStringLiteral("PostQuickTest"));
            if (!self)
                return;
            if (!error.isEmpty()) {
                self->showError(tr("获取题目id失败!\n") + error);
                return;
            }
            // Read as 0, a missing or garbled "questId" would post question 0 to
            // the students: a question the server never created, so their
            // answers and the teacher's corrections land on no question.
            int questId = 0;
            if (!readNumber(TzHttpFnc::GetResultObject(reply).value(QStringLiteral("questId")), &questId)) {
                qWarning() << "[SheetMode] question id reply without a usable questId:" << compact(reply);
                self->showError(tr("获取题目id失败!\n") + compact(reply));
                return;
            }
            content.insert(QStringLiteral("id"), QString::number(questId));
            // Kind and id are set before the signal is sent, so the channel's messages about this
            // question find a state to match. Until this point both are -1 and incoming answers
            // are dropped.
            self->quickKind = content.value(QStringLiteral("qType")).toInt();
            self->quickQuestionId = questId;
            self->m_sheetKind = type;
            qDebug().noquote() << "快速出题content:" << compact(content);
            TzHttpFnc::instance()->SendPostQuestionSignal(compact(content));
            self->postTimer->start();
        });
}

void SheetMode::PostSurvey(int phraseId, QString answer)
{
    // Shares the guard and the busy name of the quick tests. The overload that takes an index goes
    // through its own server request instead.
    PostQuickTest(TemplateInteractive, phraseId, answer);
}

void SheetMode::PostQuickTest(QuestionJsonDataInfo info)
{
    if (postTimer->isActive())
        return;
    // Without templates there would be no answer options to send, so this call only asks for them
    // and posts nothing; the caller has to call again once they are there.
    if (!templatesLoaded) {
        requestTemplates();
        return;
    }
    resetRunningQuestion(true);
    QJsonObject content;
    content.insert(QStringLiteral("type"), info.type.toInt());
    content.insert(QStringLiteral("qType"), info.qType);
    content.insert(QStringLiteral("text"), QString());
    content.insert(QStringLiteral("phraseType"), info.phraseType);
    content.insert(QStringLiteral("answer"), templateAnswers(info.templateType, info.phraseId));
    QPointer<SheetMode> self(this);
    TzHttpFnc::instance()->GetQuestionIdAsync(
        info.phraseId, info.answerRight, [self, content](const QJsonObject &reply, const QString &error) mutable {
            if (!self)
                return;
            if (!error.isEmpty()) {
                self->showError(tr("获取题目id失败!\n") + error);
                return;
            }
            const QJsonValue questId = TzHttpFnc::GetResultObject(reply).value(QStringLiteral("questId"));
            content.insert(QStringLiteral("id"), QString::number(questId.toVariant().toInt()));
            qDebug().noquote() << "快速出题content:" << compact(content);
            TzHttpFnc::instance()->SendPostQuestionSignal(compact(content));
            self->postTimer->start();
        });
}

// Timers --------------------------------------------------------------------

void SheetMode::Timeout()
{
    const qint64 seconds = secondsSinceQuestionStart();
    // The remainder of a day keeps the value within what QTime can hold. 125 seconds are shown as
    // 2分05秒.
    const QString lapsed = QTime(0, 0).addSecs(int(seconds % 86400)).toString(QStringLiteral("m分ss秒"));
    emit timeElapsed(tr("已答题 %1").arg(lapsed));
}

void SheetMode::PostQuestionTimerOut() {}

void SheetMode::UpdateQustionTimerOut()
{
    // The first argument tells what happened: 1 for new answers while the question is open, 2 for
    // its closing on publication, 3 for a changed name.
    emit UpdateQuickTestInfo(1, pendingAnswer.get());
}

bool SheetMode::flushAnswerUpdate()
{
    // Sends a waiting report now instead of at the end of the delay, and returns whether there was
    // one. The timer is stopped first, so the same report does not follow a second time.
    if (!updateTimer->isActive())
        return false;
    updateTimer->stop();
    UpdateQustionTimerOut();
    return true;
}

// Incoming ------------------------------------------------------------------

int SheetMode::preparedIndexOf(const QString &planExamId) const
{
    // The search runs with a Question made from the id alone, so it depends on Question's
    // comparison accepting such an object. -1 when no prepared question has the id.
    return preparedQuestions.indexOf(Question(planExamId));
}

bool SheetMode::matchesRunning(const QJsonObject &content) const
{
    // Kind and id must both agree: with kind 4 and id 812 running, a message with qType 4 and id
    // "812" matches, one with id 811 does not. The last test is for the idle state, in which a
    // message carrying -1 twice would otherwise match.
    int kind = 0;
    int id = 0;
    return readNumber(content.value(QStringLiteral("qType")), &kind) && kind == quickKind
        && readNumber(content.value(QStringLiteral("id")), &id) && id == quickQuestionId && quickQuestionId > -1;
}

void SheetMode::OnReceiveQuestionMsg(QJsonArray jsonArray)
{
    for (const QJsonValue &item : jsonArray) {
        if (!item.isObject())
            continue;
        const QJsonObject message = item.toObject();
        int pid = 0;
        // Messages without a readable plan id, or for another plan than this engine's, are passed
        // over.
        if (!readNumber(message.value(QStringLiteral("pid")), &pid) || pid != planId)
            continue;
        int code = 0;
        readNumber(message.value(QStringLiteral("ct")), &code);
        // Handled before the content is parsed, because here "c" holds the plain new name and not
        // a JSON object; further down it would be dropped as unreadable.
        if (code == TzSignal::NameChanged) {
            handleNameChange(message);
            continue;
        }
        if (code < TzSignal::QuestionPosted || code > TzSignal::QuestionTakenBack)
            continue;
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(message.value(QStringLiteral("c")).toString().toUtf8(),
                                                               &parseError);
        if (!document.isObject()) {
            qWarning() << "[SheetMode] dropped message" << code
                       << "with an unreadable content:" << message.value(QStringLiteral("c")).toString().left(200);
            continue;
        }
        const QJsonObject content = document.object();
        switch (code) {
        case TzSignal::QuestionPosted: {
            qDebug().noquote() << compact(content);
            const QString id = content.value(QStringLiteral("id")).toVariant().toString();
            const int index = preparedIndexOf(id);
            // Both sides are -1 when the id is unknown and no prepared question runs, so the test
            // for >= 0 is needed to keep that from counting as a match.
            if (index >= 0 && index == currentIndex) {
                // Ticks once a second from the arrival of this message, while the time shown is
                // counted from the posting itself.
                clockTimer->start(1000);
                emit postQuestionSig(preparedQuestions.at(index));
            }
            if (matchesRunning(content))
                emit postQuestion(quickQuestionId);
            break;
        }
        case TzSignal::AnswersPublished:
            if (!matchesRunning(content))
                break;
            // The signals must go out before endRunningQuestion(), which sets the id and the kind
            // used here to -1.
            emit publishQuestion(quickQuestionId);
            if (quickKind >= 10 && quickKind <= 29) {
                // A coalesced update still waiting would come after this
                // closing one and show the answers as still open again.
                updateTimer->stop();
                emit UpdateQuickTestInfo(2, pendingAnswer.get());
            }
            emit autoThumbup();
            endRunningQuestion();
            break;
        case TzSignal::QuestionTakenBack:
            if (!matchesRunning(content))
                break;
            emit takeBackpublishQuestion(quickQuestionId);
            // Unlike a publication, a take-back also throws the collected answers away.
            clearAnswers();
            endRunningQuestion();
            break;
        case TzSignal::QuestionAnswered:
            handleAnswer(message, content);
            break;
        }
    }
}

void SheetMode::handleAnswer(const QJsonObject &message, const QJsonObject &content)
{
    int id = 0;
    int uid = 0;
    const QJsonValue answerValue = content.value(QStringLiteral("answer"));
    // Read leniently, an answer without a sender would be kept as the answer of
    // a student "0" who is not in the class (the tally then counts one answer
    // more than the class gave and its wrong figure goes up), and an answer
    // that is not text would be judged as an empty answer the student never
    // gave.
    if (!readNumber(content.value(QStringLiteral("id")), &id) || !readNumber(message.value(QStringLiteral("uf")), &uid)
        || uid <= 0 || !answerValue.isString()) {
        qWarning().noquote() << "[SheetMode] dropped a malformed answer:" << compact(message).left(300);
        return;
    }
    // Answers that arrive after the question was published or taken back end here, because the id
    // is -1 by then, and so do answers to another question.
    if (quickQuestionId < 0 || id != quickQuestionId)
        return;
    // Measured on this computer from the posting to the arrival of the answer; no time is taken
    // from the student's message.
    const qint64 seconds = secondsSinceQuestionStart();
    const QString uidText = QString::number(uid);
    // The display signals carry a pointer to this object. The next answer replaces it, so a
    // receiver that needs the data for longer has to copy it.
    pendingAnswer = std::make_unique<StudentAnswerInfo>(QuizRoster::studentName(uid), uidText, answerValue.toString(),
                                                        QString::number(seconds));
    // One answer per student, the latest at the end.
    if (answeredUids.contains(uidText)) {
        // The earlier entry is removed and the new one appended, so a student who changes the
        // answer moves to the back: A, B and then A again leaves B, A. buildRank() keeps this
        // order.
        const auto earlier = std::find_if(answeredList.begin(), answeredList.end(),
                                          [&](const StudentAnswerInfo &info) { return info.uid() == uidText; });
        if (earlier != answeredList.end())
            answeredList.erase(earlier);
    } else {
        answeredUids.insert(uidText);
    }
    answeredList.append(*pendingAnswer);

    const int index = preparedIndexOf(content.value(QStringLiteral("id")).toVariant().toString());
    // An answer to the prepared question is reported at once, and so is one to an interactive
    // question. Kinds 10 to 19 wait for updateTimer, which gathers several answers into one
    // report.
    if (index >= 0 && index == currentIndex) {
        emit studentAnswer(1, pendingAnswer.get());
    } else if (quickKind == QuizKind::Interactive) {
        emit UpdateSurveryInfo();
    } else if (quickKind >= 10 && quickKind <= 19) {
        updateTimer->start();
    }
}

void SheetMode::handleNameChange(const QJsonObject &message)
{
    // The window is looked for two steps up, as the parent of the engine's parent. If there is no
    // widget there, or it is hidden, the new name is not taken over.
    auto *owner = parent();
    auto *host = owner ? qobject_cast<QWidget *>(owner->parent()) : nullptr;
    if (!host || !host->isVisible())
        return;
    int uid = 0;
    if (!readNumber(message.value(QStringLiteral("uf")), &uid))
        return;
    const QString uidText = QString::number(uid);
    // Only a student who has already answered has an entry to rename, and there is at most one per
    // student, so the search ends at the first hit.
    for (StudentAnswerInfo &info : answeredList) {
        if (info.uid() != uidText)
            continue;
        info.setName(message.value(QStringLiteral("c")).toString());
        emit UpdateQuickTestInfo(3, pendingAnswer.get());
        return;
    }
}

// Publication and take-back --------------------------------------------------

QJsonObject SheetMode::rankEntry(const StudentAnswerInfo &info) const
{
    // PublishedAnswer() compares these entries as whole objects, so two of them count as the same
    // student only when id, name, duration and thumb all agree. A field added here takes part in
    // that comparison.
    return QJsonObject{{QStringLiteral("id"), info.uid()},
                       {QStringLiteral("name"), info.name()},
                       {QStringLiteral("duration"), info.answerTime()},
                       {QStringLiteral("thumb"), QuizRoster::studentRecord(info.uid().toInt()).thumb}};
}

QJsonArray SheetMode::buildRank() const
{
    QJsonArray rank;
    // Follows the order of answeredList, in which the latest answer stands last, and takes the
    // answers that equal the right one after normalising.
    for (const StudentAnswerInfo &info : answeredList) {
        if (AnswerText::sameNormalised(info.answer(), rightAnswer))
            rank.append(rankEntry(info));
    }
    return rank;
}

QJsonArray SheetMode::buildUnanswered() const
{
    // Starts from the whole class and strikes out everyone who answered: with 11, 12 and 13 in the
    // class and an answer from 12, the result lists 11 and 13, sorted by id.
    QMap<int, QString> names = QuizRoster::uidNameMap();
    for (const StudentAnswerInfo &info : answeredList)
        names.remove(info.uid().toInt());
    QJsonArray missing;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        missing.append(QJsonObject{{QStringLiteral("id"), QString::number(it.key())},
                                   {QStringLiteral("name"), it.value()},
                                   {QStringLiteral("duration"), QString()},
                                   {QStringLiteral("answer"), QString()},
                                   {QStringLiteral("answerStatus"), 0}});
    }
    return missing;
}

// Sends the result to the class. The ranking is built in three steps: answers judged right here,
// plus the students in right, minus those in wrong, so wrong has the last word. If 11 and 12 were
// judged right, right holds 12 and 14 and wrong holds 11, then 12 and 14 remain. True means that
// the signal was handed over; the question itself ends when the published message comes back
// through OnReceiveQuestionMsg().
bool SheetMode::PublishedAnswer(QList<StudentAnswerInfo> right, QList<StudentAnswerInfo> wrong, QJsonArray classRank)
{
    if (postTimer->isActive() || quickKind == -1 || quickQuestionId == -1) {
        qWarning() << "[SheetMode] publication refused: question" << quickQuestionId
                   << (postTimer->isActive() ? "was posted less than a second ago" : "is not running");
        return false;
    }
    QJsonObject content;
    content.insert(QStringLiteral("id"), QString::number(quickQuestionId));
    content.insert(QStringLiteral("answer"), rightAnswer);
    content.insert(QStringLiteral("qType"), quickKind);
    QJsonArray rank = buildRank();
    for (const StudentAnswerInfo &info : right) {
        const QJsonObject entry = rankEntry(info);
        // A student judged right here is usually also among the right
        // students passed in; appending again would rank that student twice
        // on every pupil's screen.
        if (!rank.contains(entry))
            rank.append(entry);
    }
    for (const StudentAnswerInfo &info : wrong) {
        const QJsonObject entry = rankEntry(info);
        // Runs backwards, because removing an entry shifts the ones behind it; going forwards, the
        // entry after a removed one would be skipped.
        for (int i = rank.size() - 1; i >= 0; --i) {
            if (rank.at(i).toObject() == entry)
                rank.removeAt(i);
        }
    }
    content.insert(QStringLiteral("rank"), rank);
    content.insert(QStringLiteral("unanswer"), buildUnanswered());
    content.insert(QStringLiteral("class_rank"), classRank);
    TzHttpFnc::instance()->SendPublishAnswerSignal(compact(content));
    postTimer->start();
    // Prepared questions are also marked as sent at the server, under the id from the question
    // bank. A failure there only shows a notice, as the publication has already gone out.
    if (quickKind >= 3 && quickKind <= 5) {
        QPointer<SheetMode> self(this);
        TzHttpFnc::instance()->SendAnswerSheetAsync(sheetQuestionId, [self](const QJsonObject &, const QString &error) {
            if (self && !error.isEmpty())
                self->showError(tr("题目发送标记失败!\n") + error);
        });
    }
    return true;
}

bool SheetMode::PublishedAnswer(QList<StudentAnswerInfo> right, QList<StudentAnswerInfo> wrong)
{
    return PublishedAnswer(right, wrong, QJsonArray());
}

void SheetMode::TakebackAnswer()
{
    // Without a running question there is no id to take back, and the teacher is told so.
    if (quickKind == -1 || quickQuestionId == -1) {
        showError(tr("当前题目信息已经被清除！"));
        return;
    }
    QJsonObject content;
    content.insert(QStringLiteral("id"), QString::number(quickQuestionId));
    content.insert(QStringLiteral("answer"), rightAnswer);
    content.insert(QStringLiteral("qType"), quickKind);
    content.insert(QStringLiteral("rank"), buildRank());
    content.insert(QStringLiteral("unanswer"), buildUnanswered());
    content.insert(QStringLiteral("survey"), false);
    // The state is left as it is here. Answers, kind and id are cleared when the taken-back
    // message arrives on the channel.
    TzHttpFnc::instance()->SendTakebackSignal(compact(content));
    postTimer->start();

    // Besides the signal to the class, the server is asked to remove the answers, by a request
    // type that depends on the kind: 3 to 5 give type 1 with the sheet's id, 10 to 13 give type 2,
    // interactive gives type 3. Other kinds send the signal alone.
    int requestType = 0;
    int questionId = quickQuestionId;
    QString errorText;
    if (quickKind >= 3 && quickKind <= 5) {
        requestType = 1;
        questionId = sheetQuestionId;
        errorText = tr("收回备课答题卡接口访问失败!\n");
    } else if (quickKind >= 10 && quickKind <= 13) {
        requestType = 2;
        errorText = tr("收回快速出题答题卡接口访问失败!\n");
    } else if (quickKind == QuizKind::Interactive) {
        requestType = 3;
        errorText = tr("收回互动问答出题答题卡接口访问失败!\n");
    } else {
        return;
    }
    QPointer<SheetMode> self(this);
    TzHttpFnc::instance()->DelStudentAnswerAsync(requestType, questionId,
                                                 [self, errorText](const QJsonObject &, const QString &error) {
                                                     if (self && !error.isEmpty())
                                                         self->showError(errorText + error);
                                                 });
}

void SheetMode::TakebackAnswerSheet(int index)
{
    if (index < 0 || index >= preparedQuestions.size())
        return;
    // Takes back the question at this place in the bank, whichever one is running. The ranking and
    // the unanswered list still come from the answers collected at present.
    const Question question = preparedQuestions.at(index);
    QJsonObject content{{QStringLiteral("id"), question.planExamId()},
                        {QStringLiteral("answer"), question.answer()},
                        {QStringLiteral("rank"), buildRank()},
                        {QStringLiteral("unanswer"), buildUnanswered()}};
    TzHttpFnc::instance()->SendTakebackSignal(compact(content));
    postTimer->start();
}

void SheetMode::TakebackQuickTest(AllStudentAnswerInfoJson info)
{
    // Has to come before info.message is read for the signal.
    info.buildQuickTestContent();
    TzHttpFnc::instance()->SendTakebackSignal(info.message.value(QStringLiteral("content")).toString());
    postTimer->start();
}

void SheetMode::PostPublishQuickTest(AllStudentAnswerInfoJson info, ResultFunc func)
{
    info.buildQuickTestContent();
    if (!TzHttpFnc::LockIfUnlocked(QStringLiteral("PublishAnswerQuickTest")))
        return;
    TzHttpFnc::instance()->PublishAnswerAsync(planId, info.message, [func](const QJsonObject &, const QString &error) {
        // Freed before func is called, so func may start the next publication straight away.
        TzHttpFnc::Unlock(QStringLiteral("PublishAnswerQuickTest"));
        if (func)
            func(error.isEmpty());
    });
}

void SheetMode::TakebackAnswerSheetById(QList<StudentAnswerInfo> infos, QString answer, QString id, ResultFunc func)
{
    QJsonArray records;
    for (const StudentAnswerInfo &info : infos) {
        // 0 when no right answer was given, 1 when the answer equals it regardless of case,
        // otherwise -1. With "AB" as the right answer, "ab" gets 1 and "A" gets -1.
        int status = -1;
        if (answer.isEmpty())
            status = 0;
        else if (info.answer().toLower() == answer.toLower())
            status = 1;
        records.append(QJsonObject{{QStringLiteral("planId"), planId},
                                   {QStringLiteral("questId"), id.toInt()},
                                   {QStringLiteral("userId"), info.uid()},
                                   {QStringLiteral("answer"), info.answer()},
                                   {QStringLiteral("answerStatus"), status}});
    }
    const QJsonObject content{{QStringLiteral("id"), id},
                              {QStringLiteral("answer"), QString()},
                              {QStringLiteral("rank"), QString()},
                              {QStringLiteral("unanswer"), QJsonArray()}};
    if (!TzHttpFnc::LockIfUnlocked(QStringLiteral("TakebackAnswerSheetById"))) {
        // Left unanswered, a batched take-back would wait for this piece for
        // ever: its own busy name would never be freed, and every later
        // batched take-back of the class would be refused.
        if (func)
            func(false);
        return;
    }
    QPointer<SheetMode> self(this);
    TzHttpFnc::instance()->PublishTakebackAsync(planId, compact(records), compact(content),
                                                [self, func](const QJsonObject &, const QString &error) {
                                                    TzHttpFnc::Unlock(QStringLiteral("TakebackAnswerSheetById"));
                                                    // The caller hears of the result also when the engine went meanwhile:
                                                    // a batched take-back waits for it to free its own busy name.
                                                    if (reportFailure(tr("收回答题卡接口访问失败!\n"), error, func))
                                                        return;
                                                    // Only after success. After a failure the question
                                                    // and its answers stay, so the take-back can be
                                                    // tried again.
                                                    if (self)
                                                        self->resetRunningQuestion(true);
                                                    if (func)
                                                        func(true);
                                                });
}

// Takes the sheets back piece by piece: the next piece is sent from the callback of the one
// before, so two are never under way together. An empty list still sends one request, with no
// records. func is called once at the end of the chain, with true only if each piece went through.
void SheetMode::TakebackAnswerSheetByIdPiece(QList<StudentAnswerInfo> infos, QString answer, QString id,
                                             ResultFunc func)
{
    const QList<StudentAnswerInfo> piece = infos.mid(0, TakebackPieceSize);
    const QList<StudentAnswerInfo> rest = infos.mid(TakebackPieceSize);
    if (!TzHttpFnc::LockIfUnlocked(QStringLiteral("TakebackAnswerSheetByIdPiece")))
        return;
    QPointer<SheetMode> self(this);
    // The rest, the answer and the id travel along as copies. The first piece that succeeds resets
    // the engine's state, and with it the answer list and the question id that the later pieces
    // need.
    TakebackAnswerSheetById(piece, answer, id, [self, rest, answer, id, func](bool ok) {
        // Freed before the next piece is started, because that call takes the same name again and
        // would otherwise be turned away.
        TzHttpFnc::Unlock(QStringLiteral("TakebackAnswerSheetByIdPiece"));
        // Going on after a failed piece, the caller would hear the last
        // piece's success although the sheets of up to a hundred students
        // were not taken back.
        if (!ok || rest.isEmpty() || !self) {
            // True only for the last piece. If the engine went away while students were left over,
            // the caller hears false.
            if (func)
                func(ok && rest.isEmpty());
            return;
        }
        self->TakebackAnswerSheetByIdPiece(rest, answer, id, func);
    });
}

void SheetMode::TakebackSurveySheet(QList<StudentAnswerInfo> infos, QString answer, ResultFunc func)
{
    // The id is turned into text now, because quickQuestionId goes back to -1 as soon as the first
    // piece has been taken back.
    TakebackAnswerSheetByIdPiece(infos, answer, QString::number(quickQuestionId), func);
}

void SheetMode::PostSurvey(int index, ResultFunc func)
{
    // Stands for the three fixed polls in pollOptions(); for any other index nothing is sent.
    if (index < 0 || index > 2)
        return;
    const QJsonObject content{{QStringLiteral("id"), QString()},
                              {QStringLiteral("text"), QString()},
                              {QStringLiteral("type"), 1},
                              {QStringLiteral("phraseType"), 2},
                              {QStringLiteral("answer"), pollOptions(index)}};
    if (!TzHttpFnc::LockIfUnlocked(QStringLiteral("PostSurvey")))
        return;
    QPointer<SheetMode> self(this);
    TzHttpFnc::instance()->SendSurveyAsync(
        planId, compact(content), [self, func](const QJsonObject &reply, const QString &error) {
            // Freed first, whether or not the engine still exists, so that the next poll is not
            // blocked.
            TzHttpFnc::Unlock(QStringLiteral("PostSurvey"));
            if (!self)
                return;
            if (self->reportFailure(tr("发放互动问答接口访问失败!\n"), error, func))
                return;
            // The previous question keeps running until the server has accepted the poll; after a
            // failure its state and answers are untouched. The quick test differs: it resets
            // before it asks for its id.
            self->resetRunningQuestion(true);
            self->quickQuestionId =
                TzHttpFnc::GetResultObject(reply).value(QStringLiteral("questId")).toVariant().toInt();
            self->quickKind = QuizKind::Interactive;
            self->m_sheetKind = 2;
            if (func)
                func(true);
        });
}
