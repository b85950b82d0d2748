/*
 * Keeps what a quick test needs between the sheet engine and the window: the question's type and
 * right answer, who counts as right, and the teacher's corrections. Posting fills the type, the
 * candidates and the answer before it calls the engine, whose signals then lead back here. An
 * answer signal starts a recount over the engine's whole answer list, which emits figures for the
 * options and mostly for the groups too, and updates rightUids, on which praise and ranking rest.
 * Corrections lie in two lists of their own until they are counted into that set, and the ranking
 * has to be built after that.
 */
#include "quicktestsupport.h"

#include "answertext.h"
#include "question.h"
#include "quizroster.h"
#include "sheetmode.h"

#include "service/tzendpoints.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketmode.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTime>

#include <algorithm>

namespace {

// A choice question can offer these six; mid() cuts a larger number down to them.
const QStringList OptionLetters = QStringLiteral("A B C D E F").split(QLatin1Char(' '));
// Wider than OptionLetters: the choice tally makes a bar for each of these eight, offered or not.
const QStringList TallyLetters = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                  QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H")};
const QString Unanswered = QStringLiteral("未答");

void registerRecordTypes()
{
    // The initialiser of a local static runs once, so the function can be called before every
    // tally at no cost. Registered types are what Qt needs to carry these records in queued
    // signals.
    static const bool registered = [] {
        qRegisterMetaType<sheetStatus>("sheetStatus");
        qRegisterMetaType<strc_stdSheetinfo>("strc_stdSheetinfo");
        qRegisterMetaType<stdSheetItem>("stdSheetItem");
        qRegisterMetaType<QList<strc_stdSheetinfo>>();
        qRegisterMetaType<QList<stdSheetItem>>();
        return true;
    }();
    Q_UNUSED(registered)
}

// The sets, maps and comparisons here use the user id as a number; the conversion is kept in one
// place so that they agree.
int uidOf(const StudentAnswerInfo &info)
{
    return info.uid().toInt();
}

// remove_if() only moves the kept entries to the front, erase() then cuts off the rest. All
// entries of the student go; if there are none the list stays as it is.
void removeStudent(QList<StudentAnswerInfo> &list, int uid)
{
    list.erase(std::remove_if(list.begin(), list.end(), [uid](const StudentAnswerInfo &i) { return uidOf(i) == uid; }),
               list.end());
}

QString timeText(const StudentAnswerInfo &info)
{
    const int seconds = info.answerTime().toInt();
    const QTime time = QTime(0, 0).addSecs(seconds);
    // Minutes appear from 60 seconds on: 45 gives "45秒", 75 gives "1分15秒".
    return time.toString(seconds > 59 ? QStringLiteral("m分s秒") : QStringLiteral("s秒"));
}

// The names and answers of a fill-in question reach the page as HTML.
// Unescaped, markup in a name or an answer would run in the teacher's page,
// which holds the web channel: a student could publish, take back or praise.
QString htmlName(const StudentAnswerInfo &info)
{
    return info.name().toHtmlEscaped();
}

QString htmlAnswer(const StudentAnswerInfo &info)
{
    // Escaped last. The other way round, markup in encoded form would pass the escaping and come
    // out of the decoding intact.
    return AnswerText::decoded(info.answer()).toHtmlEscaped();
}

QString timedName(const StudentAnswerInfo &info)
{
    return QStringLiteral("%1(%2)").arg(info.name(), timeText(info));
}

QString htmlTimedName(const StudentAnswerInfo &info)
{
    return QStringLiteral("%1(%2)").arg(htmlName(info), timeText(info));
}

// The text of a line is also its identity: tallyFillBlank() removes lines and duplicates by
// comparing whole strings, so the same answer has to give the same text each time.
QString correctionLine(const StudentAnswerInfo &info)
{
    return QStringLiteral("%1&nbsp;答案：%2<a href='javascript:void(0)' class='btn-recorrect' data-id='%3' "
                          "data-correct='0'>纠正</a>")
        .arg(htmlName(info), htmlAnswer(info), QString::number(uidOf(info)));
}

// Differs from correctionLine() in the link's text and in data-correct, which is 1 here; the
// window uses the same 1 and 0 when it resets a link.
QString cancelLine(const StudentAnswerInfo &info)
{
    return QStringLiteral("%1&nbsp;答案：%2<a href='javascript:void(0)' class='btn-recorrect' data-id='%3' "
                          "data-correct='1'>取消纠正</a>")
        .arg(htmlName(info), htmlAnswer(info), QString::number(uidOf(info)));
}

// Carries no link: the fill-in tally uses it when answers no longer come in.
QString plainLine(const StudentAnswerInfo &info)
{
    return QStringLiteral("%1&nbsp;答案：%2").arg(htmlName(info), htmlAnswer(info));
}

// The last text gets a comma too, so "a" and "b" give "a,b,", unlike join(). An empty list gives
// an empty text.
QString commaList(const QStringList &texts)
{
    QString list;
    for (const QString &text : texts)
        list += text + QLatin1Char(',');
    return list;
}

// The names not answered go into the page as HTML as well (see htmlName).
QStringList escaped(const QStringList &names)
{
    QStringList result;
    for (const QString &name : names)
        result << name.toHtmlEscaped();
    return result;
}

// The fill-in and true/false tallies use status 1 for right, 0 for wrong and 2 for missing; the
// choice and prepared fill-in tallies give all their bars 2.
strc_stdSheetinfo bar(const QString &item, const QString &name, int count, int status, int questionType)
{
    strc_stdSheetinfo info;
    info.item = item;
    info.name = name;
    info.count = count;
    info.status = status;
    info.questionType = questionType;
    return info;
}

// The names of the roster in user-id order, less one occurrence of the name
// of each answer (so of two students of the same name one may stay).
QStringList missingNames(const QList<StudentAnswerInfo> &answers)
{
    // Counted and not just noted: with Li, Li and Wang in the class and one answer from a Li, the
    // first Li uses up the count and the second is missing along with Wang.
    QHash<QString, int> answeredNames;
    for (const StudentAnswerInfo &info : answers)
        ++answeredNames[info.name()];
    QStringList missing;
    for (const QString &name : QuizRoster::uidNameMap()) {
        auto it = answeredNames.find(name);
        if (it != answeredNames.end() && it.value() > 0)
            --it.value();
        else
            missing << name;
    }
    return missing;
}

} // namespace

// The figures of a single tally, filled by StudentAnswered() before it picks the tally for the
// question's type.
struct QuickTestSupport::Working
{
    int total = 0;
    QStringList notAnswered;
    // Group id text -> the group's students, in ascending id text.
    QMap<QString, QList<StudentRecord>> groups;
    // Filled by the fill-in tally alone. It starts empty each time, unlike rightUids, which lasts
    // from one tally to the next.
    QSet<int> wrongUids;
};

QuickTestSupport::QuickTestSupport(QObject *parent)
    : QObject(parent)
{
    registerRecordTypes();
}

void QuickTestSupport::setSheetMode(SheetMode *engine)
{
    // Connecting the same engine again would double its signals, and each answer would be tallied
    // twice.
    if (sheetMode == engine)
        return;
    // Cuts the old engine's signals to this object but does not delete it.
    if (sheetMode)
        disconnect(sheetMode, nullptr, this, nullptr);
    sheetMode = engine;
    if (!engine)
        return;
    // From here on the engine is destroyed together with this object.
    engine->setParent(this);
    connect(engine, &SheetMode::postQuestion, this, &QuickTestSupport::HandleQuestionsPosted);
    connect(engine, &SheetMode::studentAnswer, this, &QuickTestSupport::StudentAnswered);
    // Both answer signals lead to the same recount; the type they carry tells it which lines to
    // draw.
    connect(engine, &SheetMode::UpdateQuickTestInfo, this, &QuickTestSupport::StudentAnswered);
    connect(engine, &SheetMode::publishQuestion, this, &QuickTestSupport::HandleQuestionPublished);
    connect(engine, &SheetMode::takeBackpublishQuestion, this, &QuickTestSupport::HandleQuestionTackenBack);
    connect(engine, &SheetMode::autoThumbup, this, &QuickTestSupport::AutoThumbUp);
}

int QuickTestSupport::currentQuestionId() const
{
    // Without an engine the id is -1; a text that is not a number gives 0.
    return sheetMode ? sheetMode->currentQuestionIdText().toInt() : -1;
}

// Posting -------------------------------------------------------------------

void QuickTestSupport::postQuickTest(int type, QString candidatesText, QString answers)
{
    // All of this is set before the engine is called at the end, because its signals lead to a
    // tally that reads the type, the candidates and the right answer.
    quickTestType = type;
    preparedType = -1;
    candidates.clear();
    zanButtons.clear();
    correctAnswer = answers;
    TEMPLATE_QUESTION form = TemplateNone;
    int phraseId = -1;
    switch (type) {
    case 0: {
        // "A,B,C,D" has three commas, so n is 4: the candidates are A to D and the unanswered
        // entry, and 4 is the phrase id as well. A text without commas counts as one option.
        const int n = candidatesText.count(QLatin1Char(',')) + 1;
        candidates = OptionLetters.mid(0, n);
        candidates << Unanswered;
        zanButtons << candidates.first();
        qWarning().noquote() << candidates;
        form = TemplateChoice;
        phraseId = n;
        break;
    }
    case 1:
        // The right answer is put first, since the tallies take candidate 0 as right and candidate
        // 1 as wrong: 对 leads when A is right, 错 when B is.
        if (answers.contains(QLatin1Char('A')))
            candidates = QStringList{QStringLiteral("对"), QStringLiteral("错"), Unanswered};
        else
            candidates = QStringList{QStringLiteral("错"), QStringLiteral("对"), Unanswered};
        zanButtons << candidates.first();
        form = TemplateTrueFalse;
        phraseId = 9;
        break;
    case 2:
        qDebug().noquote() << answers;
        // Right, wrong, missing: the same places as in the true/false case, so
        // emitRightWrongMissing() serves both.
        candidates = QStringList{answers, QStringLiteral("答错"), Unanswered};
        zanButtons << answers;
        form = TemplateFillBlank;
        phraseId = 14;
        break;
    default:
        break;
    }
    if (sheetMode)
        sheetMode->PostQuickTest(form, phraseId, answers);
}

void QuickTestSupport::postQuestion(int index)
{
    candidates.clear();
    if (!sheetMode)
        return;
    sheetMode->PostQuestion(index);
    const QList<Question> questions = sheetMode->preparedQuestionList();
    // The engine has been given the index as it stood; this test guards only the lookup here. Out
    // of range, the right answer and the candidates stay empty.
    if (index < 0 || index >= questions.size()) {
        correctAnswer.clear();
        return;
    }
    const Question &question = questions.at(index);
    correctAnswer = question.answer();
    preparedType = question.type().toInt();
    if (preparedType == 3)
        correctAnswer = question.answerListText();
    candidates << correctAnswer;
    // Type 3 gets right, wrong and missing as its candidates. The other types get the right answer
    // and then as many letters as the question has answers: four give A, B, C, D, with the
    // unanswered entry behind them.
    if (preparedType != 3) {
        const QStringList letters = QStringLiteral("A B C D E F").split(QLatin1Char(' '), Qt::KeepEmptyParts);
        candidates << letters.mid(0, question.answerList().size());
        candidates << Unanswered;
    } else {
        candidates << QStringLiteral("错误答案") << Unanswered;
    }
    zanButtons << candidates.first();
}

void QuickTestSupport::takebackAnswerSheet()
{
    if (sheetMode)
        sheetMode->TakebackAnswer();
}

void QuickTestSupport::takebackQuickTest()
{
    takebackAnswerSheet();
}

bool QuickTestSupport::publishAnswer()
{
    // Without an engine nothing can go out; the window passes this false on to the page as a
    // refusal.
    if (!sheetMode)
        return false;
    // The tally of a quick test waits a second after the last answer. Counted
    // only then, a student who answered right within that second would go out
    // as wrong: missing from the group's share in the class ranking, and
    // marked wrong in the ranking the page shows once the answer is out.
    sheetMode->flushAnswerUpdate();
    // A correction made since the last tally counts too: the class gets the
    // group ranking the teacher's own page shows once the answer is out, not
    // the one of the page's last update.
    countCorrections();
    // Called for its effect, the result is dropped: it fills classRank, which goes out in the next
    // line. It reads rightUids, so the corrections have to be counted before it.
    getRankInfo();
    return sheetMode->PublishedAnswer(correctedRight, correctedWrong, classRank);
}

bool QuickTestSupport::publishQuickTestAnswer()
{
    return publishAnswer();
}

// The flags follow the order of the candidates: A, B, 未答 with A among the buttons give true,
// false, false.
QList<bool> QuickTestSupport::getZanVisibilityList() const
{
    QList<bool> visible;
    for (const QString &label : candidates)
        visible << zanButtons.contains(label);
    return visible;
}

int QuickTestSupport::getAppliedStudentCount() const
{
    return QuizRoster::studentCount();
}

QList<StudentAnswerInfo> QuickTestSupport::getStudentAnserInfo() const
{
    return sheetMode ? sheetMode->answeredStudents() : QList<StudentAnswerInfo>();
}

// Reactions to the engine ---------------------------------------------------

void QuickTestSupport::HandleQuestionsPosted()
{
    const int kind = sheetMode ? sheetMode->sheetKind() : -1;
    // The kinds 1, 3 and 4 are reported with the quick-test signals and 5 with the answer-sheet
    // ones; other kinds, and -1 for no engine, with neither. The handlers for publishing and
    // taking back split the same way and have to stay in step.
    if (kind == 1 || kind == 3 || kind == 4) {
        // Emptied before the signal goes out, so that no receiver sees marks or corrections of the
        // question before.
        rightTimeLines.clear();
        answerLines.clear();
        correctedRight.clear();
        correctedWrong.clear();
        autoRight.clear();
        autoWrong.clear();
        rightUids.clear();
        emit quickTestPosted();
    } else if (kind == 5) {
        emit questionPosted();
    }
    // Draws the first state from the answers the engine holds at this point. There is no single
    // new answer, hence the null, which the fill-in tally tests for.
    StudentAnswered(1, nullptr);
}

void QuickTestSupport::HandleQuestionPublished()
{
    const int kind = sheetMode ? sheetMode->sheetKind() : -1;
    if (kind == 1 || kind == 3 || kind == 4)
        emit quickTestPublished();
    else if (kind == 5)
        emit answerPublished();
}

void QuickTestSupport::HandleQuestionTackenBack()
{
    const int kind = sheetMode ? sheetMode->sheetKind() : -1;
    if (kind == 1 || kind == 3 || kind == 4)
        emit quickTestTackened();
    else if (kind == 5)
        emit answerSheetTakened();
}

// Praise and corrections ----------------------------------------------------

void QuickTestSupport::sendThumbUps() const
{
    // rightUids is a set, so a student gets one message a call. Corrections take part as far as
    // they have been counted into it.
    for (int uid : rightUids)
        TzHttpFnc::instance()->SendThumbUpMessage(uid);
}

void QuickTestSupport::AutoThumbUp()
{
    sendThumbUps();
}

// Does what AutoThumbUp() does and also reports the praise as a response message.
void QuickTestSupport::zanToQuetionRight()
{
    sendThumbUps();
    TzWebsocketMode::instance()->InserResponseMessage(tr("老师对答对学生点赞"), true);
}

void QuickTestSupport::zanToQuickTestRight()
{
    zanToQuetionRight();
}

void QuickTestSupport::recorrectAnswer(int uid, int status)
{
    // Only a student in the last tally's snapshot can be corrected. His record is copied from
    // there, since the lines need his name, answer and time; an unknown id changes nothing.
    const auto it = std::find_if(answerSnapshot.cbegin(), answerSnapshot.cend(),
                                 [uid](const StudentAnswerInfo &i) { return uidOf(i) == uid; });
    if (it == answerSnapshot.cend())
        return;
    // Each branch takes the student out of the other list, so he is not counted both ways.
    // rightUids is not touched here; it follows when countCorrections() runs.
    if (status == 1) {
        correctedRight.append(*it);
        removeStudent(correctedWrong, uid);
    } else if (status == -1) {
        removeStudent(correctedRight, uid);
        correctedWrong.append(*it);
    }
}

// Works on a set, so running it again with the same lists changes nothing more.
void QuickTestSupport::countCorrections()
{
    for (const StudentAnswerInfo &c : qAsConst(correctedRight))
        rightUids.insert(uidOf(c));
    for (const StudentAnswerInfo &c : qAsConst(correctedWrong))
        rightUids.remove(uidOf(c));
}

// Tally ---------------------------------------------------------------------

void QuickTestSupport::StudentAnswered(int type, StudentAnswerInfo *stdInfo)
{
    registerRecordTypes();
    lastAnswerKind = type;
    // The whole answer list is fetched anew and not just the one answer added, so a repeated
    // signal does not count a student twice. The copy is kept for recorrectAnswer().
    answerSnapshot = getStudentAnserInfo();
    Working w;
    w.total = getAppliedStudentCount();
    w.notAnswered = missingNames(answerSnapshot);
    // The first student of a group creates its list, so there is no empty group in the map.
    for (const StudentRecord &record : TzWebsocketMode::instance()->GetStudents())
        w.groups[record.groupId].append(record);

    switch (quickTestType) {
    case 2:
        tallyFillBlank(type, stdInfo, w);
        break;
    case 1:
        tallyTrueFalse(w);
        break;
    case 0:
    case -1:
        // With quickTestType at -1 the type from the signal decides: 3 goes to the prepared
        // fill-in tally, the rest to the choice tally.
        if (quickTestType == -1 && type == 3)
            tallyPreparedFill(w);
        else
            tallyChoice(w);
        break;
    default:
        break;
    }
}

void QuickTestSupport::emitGroup(const QString &groupId, const QString &option, int count, int total)
{
    // The signal takes this argument by reference, so a variable is needed even though it goes out
    // empty.
    QString none;
    emit updateGroupAnswerInfo(groupId, option, none, count, total);
}

void QuickTestSupport::emitRightWrongMissing(const QString &groupId, int right, int wrong, int total)
{
    emitGroup(groupId, candidates.value(0), right, total);
    emitGroup(groupId, candidates.value(1), wrong, total);
    // The rest of the group: with 10 students, 6 right and 3 wrong, 1 is missing. This holds
    // because the callers count a student in one of the two at most. value() above gives an empty
    // text where a candidate is lacking.
    emitGroup(groupId, Unanswered, total - right - wrong, total);
}

void QuickTestSupport::emitSummary(int right, Working &w)
{
    const int answered = answerSnapshot.size();
    // With 20 students, 15 answers and 9 right the text shows 9, 6 and 5. A student who answered
    // and then left the class can make the answers outnumber the class; the lower bound keeps the
    // rest from going negative.
    emit updateStatisticInfo(
        tr("答对：%1 答错：%2 未答：%3").arg(right).arg(qMax(0, answered - right)).arg(qMax(0, w.total - answered)));
}

void QuickTestSupport::tallyFillBlank(int type, StudentAnswerInfo *stdInfo, Working &w)
{
    if (stdInfo && type == 1) {
        // A new answer cancels the teacher's correction of that student.
        const int uid = uidOf(*stdInfo);
        removeStudent(correctedRight, uid);
        removeStudent(correctedWrong, uid);
        // Judged afresh below: what the correction counted goes with it.
        rightUids.remove(uid);
    }
    // Changes the stored answer itself; the candidates keep the text as it was posted.
    correctAnswer.remove(QLatin1Char(' '));
    for (const StudentAnswerInfo &a : answerSnapshot) {
        const int uid = uidOf(a);
        // The student is taken out of both lists before he is put into one, so a changed answer
        // moves him over and a repeated tally does not list him twice.
        autoWrong.removeStudent(uid);
        // His mark goes only if it came from his own answer; one that came from a correction is
        // not touched here.
        if (autoRight.containsStudent(uid)) {
            autoRight.removeStudent(uid);
            rightUids.remove(uid);
        }
        if (AnswerText::sameWithoutSpaces(a.answer(), correctAnswer)) {
            autoRight.append(a);
            rightUids.insert(uid);
        } else {
            autoWrong.append(a);
            w.wrongUids.insert(uid);
        }
    }
    rightTimeLines.clear();
    answerLines.clear();
    // Type 1 means that answers still come in, so the lines carry links to correct or to cancel.
    // With other types the final lines are drawn without them.
    const bool live = type == 1;
    for (const StudentAnswerInfo &c : qAsConst(correctedRight)) {
        // A corrected student leaves the automatic lists, or the loops further down would list him
        // a second time.
        autoWrong.removeStudent(uidOf(c));
        autoRight.removeStudent(uidOf(c));
        // While answers come in, a student corrected to right keeps his line among the answers,
        // with the link that takes the correction back. Afterwards he moves to the right names,
        // with his time.
        if (live) {
            answerLines.append(cancelLine(c));
        } else {
            rightTimeLines.append(htmlTimedName(c));
            answerLines.removeAll(cancelLine(c));
            answerLines.removeAll(correctionLine(c));
        }
    }
    for (const StudentAnswerInfo &c : qAsConst(correctedWrong)) {
        autoWrong.removeStudent(uidOf(c));
        autoRight.removeStudent(uidOf(c));
        // Counted as wrong in his group, not as missing.
        w.wrongUids.insert(uidOf(c));
        if (live) {
            answerLines.append(cancelLine(c));
        } else {
            answerLines.append(plainLine(c));
            answerLines.removeAll(correctionLine(c));
        }
    }
    // While answers still come in the corrections count as well: counted
    // only once the question closed, a student corrected to right went out
    // as wrong in the group ranking the publication carries, and one
    // corrected to wrong as right.
    countCorrections();
    for (const StudentAnswerInfo &c : autoWrong) {
        if (autoRight.containsStudent(uidOf(c)))
            continue;
        if (live) {
            answerLines.append(correctionLine(c));
        } else {
            answerLines.removeAll(correctionLine(c));
            answerLines.append(plainLine(c));
        }
    }
    for (const StudentAnswerInfo &r : autoRight) {
        if (!autoWrong.containsStudent(uidOf(r)))
            rightTimeLines.append(htmlTimedName(r));
    }
    // A student corrected twice the same way stands in the list twice. Equal lines are merged
    // before the sizes below are used as counts.
    rightTimeLines.removeDuplicates();
    answerLines.removeDuplicates();

    const QStringList missing = escaped(w.notAnswered);
    // Right, wrong and missing, in the order of the candidates. The wrong answers are set on lines
    // of their own, as they carry text and links; the names are joined by commas.
    emit updateQuestionAnswerInfoList(
        {bar(candidates.value(0), rightTimeLines.join(QLatin1Char(',')), rightTimeLines.size(), 1, 0),
         bar(candidates.value(1), answerLines.join(QStringLiteral("<br/>")), answerLines.size(), 0, 0),
         bar(candidates.value(2), missing.join(QLatin1Char(',')), missing.size(), 2, 0)},
        true);
    emit updateStatusInfo({rightTimeLines.size(), commaList(rightTimeLines), QString()},
                          {answerLines.size(), commaList(answerLines), QString()},
                          {w.notAnswered.size(), commaList(w.notAnswered), QString()});
    for (auto it = w.groups.cbegin(); it != w.groups.cend(); ++it) {
        int right = 0;
        int wrong = 0;
        for (const StudentRecord &record : it.value()) {
            // Tested first on purpose: a student corrected to right is still in wrongUids from the
            // judging of his answer.
            if (rightUids.contains(record.uid))
                ++right;
            else if (w.wrongUids.contains(record.uid))
                ++wrong;
        }
        emitRightWrongMissing(it.key(), right, wrong, it.value().size());
    }
}

void QuickTestSupport::tallyTrueFalse(Working &w)
{
    // The right names are kept twice, with the time for the bar and without it for the status.
    QStringList rightTimes;
    QStringList rightNames;
    QStringList wrongNames;
    QStringList namesA;
    QStringList namesB;
    QMap<int, QString> choices;
    // The status goes out after every answer, with the students missing so far.
    QStringList running = QuizRoster::uidNameMap().values();
    for (const StudentAnswerInfo &a : answerSnapshot) {
        const int uid = uidOf(a);
        // Takes out one occurrence, so students who share a name are ticked off one by one.
        running.removeOne(a.name());
        if (AnswerText::sameIgnoringCase(a.answer(), correctAnswer)) {
            rightTimes.append(timedName(a));
            rightUids.insert(uid);
            rightNames.append(a.name());
        } else {
            // The set outlasts the tally, so a student who changed from right to wrong has to lose
            // his old mark here.
            rightUids.remove(uid);
            wrongNames.append(a.name());
        }
        emit updateStatusInfo({rightNames.size(), commaList(rightNames), QString()},
                              {wrongNames.size(), commaList(wrongNames), QString()},
                              {running.size(), commaList(running), QString()});
        if (a.answer().contains(QLatin1Char('A'), Qt::CaseInsensitive)) {
            namesA.append(a.name());
            choices[uid] = QStringLiteral("A");
        }
        if (a.answer().contains(QLatin1Char('B'), Qt::CaseInsensitive)) {
            namesB.append(a.name());
            choices[uid] = QStringLiteral("B");
        }
    }
    const bool rightIsA = correctAnswer.contains(QLatin1Char('A'));
    // The names behind the letter that is not right: those of B when A is right, else those of A.
    const QStringList &wrongChoice = rightIsA ? namesB : namesA;
    QList<strc_stdSheetinfo> bars;
    // The order is wrong, right, missing here, unlike the fill-in tally; the status in each bar
    // tells them apart.
    bars << bar(candidates.value(1), wrongChoice.join(QLatin1Char(',')), wrongChoice.size(), 0, 1);
    if (!candidates.isEmpty())
        bars << bar(candidates.value(0), rightTimes.join(QLatin1Char(',')), rightTimes.size(), 1, 1);
    bars << bar(Unanswered, w.notAnswered.join(QLatin1Char(',')), w.notAnswered.size(), 2, 1);
    emit updateQuestionAnswerInfoList(bars, true);
    emitSummary(rightTimes.size(), w);

    for (auto it = w.groups.cbegin(); it != w.groups.cend(); ++it) {
        int right = 0;
        int wrong = 0;
        for (const StudentRecord &record : it.value()) {
            if (rightUids.contains(record.uid))
                ++right;
            // A student who has not answered gets an empty text, which matches neither letter, so
            // he counts as missing.
            const QString choice = choices.value(record.uid);
            if (rightIsA ? choice.contains(QLatin1Char('B'), Qt::CaseInsensitive)
                         : correctAnswer.contains(QLatin1Char('B'))
                        && choice.contains(QLatin1Char('A'), Qt::CaseInsensitive))
                ++wrong;
        }
        emitRightWrongMissing(it.key(), right, wrong, it.value().size());
    }
}

void QuickTestSupport::tallyChoice(Working &w)
{
    QStringList rightTimes;
    QList<stdSheetItem> items;
    QMap<QString, QStringList> letterNames;
    QMap<int, QString> recorded;
    for (const StudentAnswerInfo &a : answerSnapshot) {
        const int uid = uidOf(a);
        // The letters are looked for in the decoded text; the comparison below is given the answer
        // as it came.
        const QString answer = AnswerText::decoded(a.answer());
        if (AnswerText::sameIgnoringCase(a.answer(), correctAnswer)) {
            rightTimes.append(timedName(a));
            rightUids.insert(uid);
            items.append({answer, a.name(), 1});
        } else {
            rightUids.remove(uid);
            items.append({answer, a.name(), 0});
        }
        recorded[uid] = answer;
        for (const QString &letter : TallyLetters) {
            // An answer with several letters counts for each of them: "AC" puts the name under A
            // and under C, so the bars can add up to more than the class.
            if (answer.contains(letter, Qt::CaseInsensitive))
                letterNames[letter].append(a.name());
        }
    }
    // Students without an answer are added too, so the list covers them beside those who answered.
    for (const QString &name : qAsConst(w.notAnswered))
        items.append({tr("unAnswered"), name, 2});
    emit updateSelectBarInfo(items);

    QList<strc_stdSheetinfo> bars;
    for (const QString &letter : TallyLetters) {
        // value() gives an empty list for a letter nobody chose, so its bar goes out with a count
        // of 0.
        const QStringList names = letterNames.value(letter);
        bars << bar(letter, names.join(QLatin1Char(',')), names.size(), 2, 2);
    }
    bars << bar(Unanswered, w.notAnswered.join(QLatin1Char(',')), w.notAnswered.size(), 2, 2);
    emit updateQuestionAnswerInfoList(bars, true);
    emitSummary(rightTimes.size(), w);

    for (auto it = w.groups.cbegin(); it != w.groups.cend(); ++it) {
        int right = 0;
        int answered = 0;
        QMap<QString, int> perLetter;
        for (const StudentRecord &record : it.value()) {
            if (rightUids.contains(record.uid))
                ++right;
            if (!recorded.contains(record.uid))
                continue;
            // Counts students, not letters. In a group of 4 with the answers "AC" and "B", the
            // letters A, B and C get 1 each and 2 students are missing.
            ++answered;
            for (const QString &letter : TallyLetters) {
                if (recorded.value(record.uid).contains(letter))
                    ++perLetter[letter];
            }
        }
        const int total = it.value().size();
        if (!candidates.isEmpty())
            emitGroup(it.key(), candidates.value(0), right, total);
        for (const QString &letter : TallyLetters)
            emitGroup(it.key(), letter, perLetter.value(letter), total);
        emitGroup(it.key(), Unanswered, total - answered, total);
    }
}

void QuickTestSupport::tallyPreparedFill(Working &w)
{
    QStringList rightTimes;
    QStringList wrongLines;
    for (const StudentAnswerInfo &a : answerSnapshot) {
        const int uid = uidOf(a);
        if (AnswerText::sameNormalised(a.answer(), correctAnswer)) {
            rightTimes.append(htmlTimedName(a));
            rightUids.insert(uid);
        } else {
            rightUids.remove(uid);
            wrongLines.append(QStringLiteral("%1 答案:%2<br/>").arg(htmlName(a), htmlAnswer(a)));
        }
    }
    // Left only after the loop, because praise and ranking need rightUids even when there are no
    // candidates to label the bars with.
    if (candidates.isEmpty())
        return;
    const QStringList missing = escaped(w.notAnswered);
    // This tally offers no correction links and sends no figures for the groups.
    emit updateQuestionAnswerInfoList(
        {bar(candidates.value(0), rightTimes.join(QLatin1Char(',')), rightTimes.size(), 2, 2),
         bar(candidates.value(1), wrongLines.join(QLatin1Char(',')), wrongLines.size(), 2, 2),
         bar(Unanswered, missing.join(QLatin1Char(',')), missing.size(), 2, 2)},
        true);
}

// Ranking -------------------------------------------------------------------

QVariantList QuickTestSupport::getTopFiveInfo() const
{
    // Nothing is sorted here: the first five of the engine's list are taken in its own order.
    // Wrong answers are listed as well, with "right" set to false.
    QVariantList fastest;
    for (const StudentAnswerInfo &info : getStudentAnserInfo()) {
        if (fastest.size() >= 5)
            break;
        const StudentRecord record = QuizRoster::studentRecord(uidOf(info));
        // The page shows the picture: a relative "thumb" as it stands would load nothing there.
        fastest.append(QVariantMap{{QStringLiteral("icon"), GetStudentPictureUrl(record.thumb)},
                                   {QStringLiteral("group"), QuizRoster::groupNameOrUnknown(record.groupId.toInt())},
                                   {QStringLiteral("name"), info.name()},
                                   {QStringLiteral("time"), info.answerTime()},
                                   {QStringLiteral("right"), rightUids.contains(uidOf(info))}});
    }
    return fastest;
}

QJsonArray QuickTestSupport::getRankInfo()
{
    // The result is an array of two arrays, the first answers and the class ranking. The second is
    // also kept in classRank for the publication.
    QJsonArray result;
    result.append(QJsonArray::fromVariantList(getTopFiveInfo()));

    QSet<int> answered;
    for (const StudentAnswerInfo &info : getStudentAnserInfo())
        answered.insert(uidOf(info));
    // Right answers are counted over the students the group's size counts.
    // Counted over the answers, a student removed from the class after he
    // answered right still counted for his old group, whose size no longer
    // did: a share above 100%.
    QMap<int, int> groupSize;
    QMap<int, int> groupRight;
    const QMap<int, QString> names = QuizRoster::uidNameMap();
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const int group = QuizRoster::studentRecord(it.key()).groupId.toInt();
        // A missing key starts at 0, so the first student of a group makes it 1.
        ++groupSize[group];
        // A mark alone is not enough: the student must also be in the engine's present answer
        // list.
        if (answered.contains(it.key()) && rightUids.contains(it.key()))
            ++groupRight[group];
    }
    QList<QPair<int, int>> ranked;
    for (auto it = groupSize.cbegin(); it != groupSize.cend(); ++it) {
        if (it.key() < 0 || it.value() <= 0)
            continue;
        // 3 of 4 give 75 and 2 of 3 give 67. A group without a right answer has no entry in
        // groupRight; value() gives 0 and the group is still ranked.
        ranked.append({it.key(), qRound(groupRight.value(it.key()) * 100.0 / it.value())});
    }
    // The higher share comes first, and equal shares go by the lower id, so that the order does
    // not change between calls: group 1 with 50, 2 with 75 and 3 with 75 come out as 2, 3, 1.
    std::stable_sort(ranked.begin(), ranked.end(), [](const QPair<int, int> &a, const QPair<int, int> &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    classRank = QJsonArray();
    for (int i = 0; i < ranked.size() && i < 5; ++i) {
        const QString name = QuizRoster::groupName(ranked.at(i).first);
        if (name.isEmpty())
            continue;
        classRank.append(QJsonObject{{QStringLiteral("id"), ranked.at(i).first},
                                     {QStringLiteral("perc"), double(ranked.at(i).second)},
                                     {QStringLiteral("name"), name}});
    }
    // append() stores the array as it is at this moment, so the ranking has to be complete before
    // it.
    result.append(classRank);
    qWarning().noquote() << QJsonDocument(result).toJson(QJsonDocument::Compact);
    return result;
}
