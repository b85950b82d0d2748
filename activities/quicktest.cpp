/*
 * Runs a window that shows a web page in front of a native form and relays between that page and
 * the quick-test support. Commands come from the page as links, are split into items and become
 * posts, take-backs, publications or praise. News from the support is stored as JSON text in a
 * member, then a page function is run without arguments, and the page pulls the text through the
 * bridge. So a member has to be set before the function that makes the page read it. The status
 * moves to answering or published when the support reports it, not when the command is sent.
 */
#include "quicktest.h"

#include "eventfilter.h"
#include "progressline.h"
#include "quicktestpagebridge.h"
#include "quicktestwebloader.h"
#include "quicktestwebpage.h"
#include "removeablecheckbox.h"
#include "timecounter.h"
#include "ui_quicktest.h"

#include "core/kvmessagebox.h"
#include "service/tzhttpfnc.h"
#include "service/tzwebsocketmode.h"

#include <QCursor>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace {

const QUrl PageUrl(QStringLiteral("qrc:/template/question_quick_base.html"));

// The parameter texts built here all pass through this function, so the page gets an array even
// where there is a single entry.
QString indented(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

// The query items of a command link, by Qt's query rules but without
// decoding: the page's data may carry escapes that must survive. "data"
// comes last and takes the rest of the link.
QMap<QString, QString> commandItems(const QString &url)
{
    // For "x?command=send&data={"a":"b&c"}" the first pass stores command as "send"; the second
    // meets "data" and takes everything behind its equals sign, so the "&" inside the JSON does
    // not cut it.
    QMap<QString, QString> items;
    const int query = url.indexOf(QLatin1Char('?'));
    // Without a question mark the map stays empty, the command looked up in it is empty too, and
    // the link does nothing.
    if (query < 0)
        return items;
    const QString text = url.mid(query + 1);
    int position = 0;
    while (position < text.size()) {
        const int equals = text.indexOf(QLatin1Char('='), position);
        int end = text.indexOf(QLatin1Char('&'), position);
        if (end < 0)
            end = text.size();
        // An item without an equals sign of its own is kept with an empty value. In "a&b=1" the
        // "=" at 3 lies behind the "&" at 1, so "a" is stored and the scan goes on at 2.
        if (equals < 0 || equals > end) {
            items.insert(text.mid(position, end - position), QString());
            position = end + 1;
            continue;
        }
        const QString key = text.mid(position, equals - position);
        if (key == QLatin1String("data")) {
            items.insert(key, text.mid(equals + 1));
            break;
        }
        // The length leaves out the equals sign: in "command=send&" that is 12 - 7 - 1 = 4. A key
        // that comes twice keeps its later value.
        items.insert(key, text.mid(equals + 1, end - equals - 1));
        position = end + 1;
    }
    return items;
}

} // namespace

// The option boxes have to exist before QuickTestTypeSelect() runs, since it ends in a check that
// reads them. The geometry comes last, because the centring uses the size the form has been given.
QuickTest::QuickTest(QWidget *parent)
    : TestPage(parent)
    , ui(std::make_unique<Ui::QuickTest>())
    , m_timeCounter(new TimeCounter(this))
    , m_bridge(new QuickTestPageBridge(this))
{
    ui->setupUi(this);
    // Added to the flags already set. As a tool window the widget is top-level in spite of its
    // parent, so setGeometry() takes screen coordinates.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    // The support is a member and a child at once. Members are destroyed before the QObject base
    // deletes its children, and the support leaves the child list as it goes, so it is not deleted
    // twice.
    m_support.setParent(this);

    connect(&m_support, &QuickTestSupport::quickTestPosted, this, &QuickTest::QuestionPosted);
    connect(&m_support, &QuickTestSupport::quickTestTackened, this, &QuickTest::QuestionTackback);
    connect(&m_support, &QuickTestSupport::quickTestPublished, this, &QuickTest::QuestionPublished);
    connect(&m_support, &QuickTestSupport::updateQuestionAnswerInfo, this, &QuickTest::updateQuestionAnswerInfo);
    connect(&m_support, &QuickTestSupport::updateQuestionAnswerInfoList, this,
            &QuickTest::updateQuestionAnswerInfoList);
    connect(&m_support, &QuickTestSupport::uPDateQuickTestAnswer, this, &QuickTest::uPDateQuickTestAnswer);
    // This signal hands over a QString by reference, which needs a direct call; parent and child
    // live in one thread, so the automatic connection is direct.
    connect(&m_support, &QuickTestSupport::updateGroupAnswerInfo, this, &QuickTest::updateGroupAnswerInfo);
    connect(&m_support, &QuickTestSupport::updateStatusInfo, this, &QuickTest::OnUpdateStatusInfo);
    connect(&m_support, &QuickTestSupport::updateSelectBarInfo, this, &QuickTest::OnUpdateSelectBarInfo);

    // The native form stays behind the page; its controls still work.
    for (const QString &letter : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")})
        AddSelectionOptionCheckBox(letter, true);
    connect(ui->buttonGroup_type, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &QuickTest::QuickTestTypeSelect);
    connect(ui->radioButton_true, &QRadioButton::toggled, this, &QuickTest::CheckSendable);
    connect(ui->radioButton_false, &QRadioButton::toggled, this, &QuickTest::CheckSendable);
    // Called once by hand, so that the option page and the send button match the form's first
    // selection before anyone clicks.
    QuickTestTypeSelect();

    watchGeometry();
    AdjustGeometry();
}

void QuickTest::showEvent(QShowEvent *event)
{
    ensurePage();
    TestPage::showEvent(event);
}

// The body runs once for a window, whether it succeeds or not: after a failure the note stays, and
// showing the window again neither retries nor adds a second note.
void QuickTest::ensurePage()
{
    if (m_pageTried)
        return;
    m_pageTried = true;
    // Qt WebEngine reads this variable when it starts, so it has to be set before the factory is
    // asked for.
    qputenv("QTWEBENGINE_REMOTE_DEBUGGING", "7777");
    if (QuickTestWebFactory *factory = QuickTestWebLoader::factory()) {
        // m_page owns the page object, while its view goes into the form's layout. The bridge is
        // handed over here, before load() starts a page that calls it.
        m_page.reset(factory->create(ui->page_web, m_bridge));
        QWidget *view = m_page->view();
        view->setObjectName(QStringLiteral("kvwebEngineView"));
        // Equal limits pin the width at 675, which leaves the layout only the height to change.
        view->setMinimumWidth(675);
        view->setMaximumWidth(675);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, &QuickTest::showInspectMenu);
        ui->verticalLayout_web->addWidget(view);
        m_page->load(PageUrl);
    } else {
        // The loader's error text takes the place the page would have had, so the reason is seen
        // in the window itself.
        auto *note = new QLabel(tr("快速出题页面无法加载：%1").arg(QuickTestWebLoader::errorString()), ui->page_web);
        note->setObjectName(QStringLiteral("label_web_error"));
        note->setWordWrap(true);
        note->setAlignment(Qt::AlignCenter);
        ui->verticalLayout_web->addWidget(note);
    }
}

// Defined here because the two unique_ptr members need the complete types of the form and the page
// to delete them.
QuickTest::~QuickTest()
{
    // The page and its channel go before the window they talk to.
    m_page.reset();
}

void QuickTest::setSheetMode(SheetMode *engine)
{
    m_support.setSheetMode(engine);
}

// A factor set while there is no page is not kept; it has to be set again once the page is built.
void QuickTest::setZoomFactor(double factor)
{
    if (m_page)
        m_page->setZoomFactor(factor);
}

// Both the parent and the window around it are watched. When the outer window moves, the parent
// keeps its place inside it and gets no move event, yet its place on the screen has changed.
void QuickTest::watchGeometry()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QList<QEvent::Type> types{QEvent::Move, QEvent::Resize};
    QWidget *mainWindow = parent->window();
    // window() returns the parent itself when that is top-level; the test keeps one widget from
    // being watched twice.
    if (mainWindow && mainWindow != parent)
        connect(EventFilter::Install(mainWindow, types), &EventFilter::EventNotify, this, &QuickTest::AdjustGeometry);
    connect(EventFilter::Install(parent, types), &EventFilter::EventNotify, this, &QuickTest::AdjustGeometry);
}

void QuickTest::showInspectMenu(const QPoint &)
{
    QMenu menu(this);
    QAction *inspect = menu.addAction(QStringLiteral("Inspect"));
    // exec() waits in an event loop of its own and returns null when the menu is dismissed, which
    // matches no action. The page is tested after that wait.
    if (menu.exec(QCursor::pos()) == inspect && m_page)
        m_page->showInspector();
}

// Centres the window over its parent and keeps its size. If it is larger than the parent the
// offsets turn negative and it overhangs on both sides.
void QuickTest::AdjustGeometry()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // With a parent of 1000 x 700 and a window of 800 x 600 the parent's bottom left is (0, 699),
    // so the corner is (100, 649). The window then covers the rows 50 to 649, with 50 free above
    // and below.
    const QPoint corner(parent->rect().bottomLeft().x() + (parent->width() - width()) / 2,
                        parent->rect().bottomLeft().y() - (parent->height() - height()) / 2);
    QRect area(QPoint(0, 0), size());
    area.moveBottomLeft(parent->mapToGlobal(corner));
    setGeometry(area);
}

void QuickTest::UpdateTimeTag(QString tags)
{
    ui->label_time_counter->setText(tags);
    ui->label_time_counter_2->setText(tags);
}

// Without a page the call is dropped and not queued. The parameter members still hold their latest
// text for a getter to read later.
void QuickTest::runScript(const QString &script)
{
    if (m_page)
        m_page->runJavaScript(script);
}

// Status ---------------------------------------------------------------------

QString QuickTest::candidateText() const
{
    // The order of the support's candidates is kept, because it decides the flag: three candidates
    // give true, false, false. No candidates give an empty array.
    QJsonArray candidates;
    bool first = true;
    for (const QString &candidate : m_support.getCandidates()) {
        candidates.append(QJsonObject{{QStringLiteral("name"), candidate}, {QStringLiteral("zanable"), first}});
        first = false;
    }
    return indented(candidates);
}

// The status is stored before the switch, since isBusy() depends on it whatever the branches do.
void QuickTest::ChangeStatus(int status)
{
    m_status = status;
    switch (status) {
    case Compose:
        ui->widget_progress->setStep(0);
        break;
    case Answering: {
        // Stored before the scripts below, which pass no data themselves.
        m_candidateParam = candidateText();
        qDebug().noquote() << "dorvane__setCandidates:" << m_candidateParam;
        runScript(QStringLiteral("questionSended()"));
        runScript(QStringLiteral("setCandidates()"));
        runScript(QStringLiteral("setCandidatesBar()"));
        runScript(QStringLiteral("showRankInfo()"));
        QJsonArray groups;
        for (const StudentGroupRecord &group : TzWebsocketMode::instance()->GetStudentGroups())
            groups.append(
                QJsonObject{{QStringLiteral("id"), group.groupId}, {QStringLiteral("name"), group.groupName}});
        m_groupInfoParam = indented(groups);
        m_groupCandidateParam = candidateText();
        ui->widget_progress->setStep(1);
        break;
    }
    case Published:
        ui->widget_progress->setStep(2);
        // More than a read: getRankInfo() also rebuilds the class ranking the support keeps.
        m_rankInfoParam = indented(m_support.getRankInfo());
        qDebug().noquote() << "dorvane__RankInfoParam:" << m_rankInfoParam;
        runScript(QStringLiteral("updateRank()"));
        break;
    default:
        break;
    }
}

void QuickTest::QuestionPosted()
{
    ChangeStatus(Answering);
}

void QuickTest::QuestionPublished()
{
    ChangeStatus(Published);
}

// A take-back asked for by the page and one from the native button both end up here, as the
// support reports them with the same signal.
void QuickTest::QuestionTackback()
{
    ChangeStatus(Compose);
    runScript(QStringLiteral("takebacked()"));
}

// Statistics -----------------------------------------------------------------

int QuickTest::percentOf(int count, int total)
{
    // An empty class gives 0 and not a division by zero. The factor 100.0 makes the division a
    // floating one: 2 of 3 is 66.67 and becomes 67.
    return total > 0 ? qRound(count * 100.0 / total) : 0;
}

// Replaces the update text by a single entry. The share is taken of the whole class, not of those
// who answered: 5 names in a class of 20 are 25, even if only 10 have answered.
void QuickTest::uPDateQuickTestAnswer(QString option, QString names, QString uids, int count)
{
    m_updateParam = indented(
        QJsonArray{QJsonObject{{QStringLiteral("item"), option},
                               {QStringLiteral("name"), names},
                               {QStringLiteral("id"), uids},
                               {QStringLiteral("count"), count},
                               {QStringLiteral("perc"), percentOf(count, m_support.getAppliedStudentCount())}}});
    m_rankInfoParam = indented(m_support.getRankInfo());
    runScript(QStringLiteral("updateInfo()"));
    runScript(QStringLiteral("updateBarInfo()"));
    runScript(QStringLiteral("updateRank()"));
}

// Carries no user ids, and leaves out updateBarInfo(), which uPDateQuickTestAnswer() runs.
void QuickTest::updateQuestionAnswerInfo(QString option, QString names, int count)
{
    m_updateParam = indented(
        QJsonArray{QJsonObject{{QStringLiteral("item"), option},
                               {QStringLiteral("name"), names},
                               {QStringLiteral("count"), count},
                               {QStringLiteral("perc"), percentOf(count, m_support.getAppliedStudentCount())}}});
    m_rankInfoParam = indented(m_support.getRankInfo());
    runScript(QStringLiteral("updateInfo()"));
    runScript(QStringLiteral("updateRank()"));
}

// All bars of a tally go out in one array, with shares of one total, so the page sees them as they
// stood at the same moment. The flag decides only whether updateBarInfo() runs too; the info and
// the ranking are renewed either way.
void QuickTest::updateQuestionAnswerInfoList(QList<strc_stdSheetinfo> list, bool judge)
{
    QJsonArray stats;
    const int total = m_support.getAppliedStudentCount();
    for (const strc_stdSheetinfo &info : list) {
        stats.append(QJsonObject{{QStringLiteral("item"), info.item},
                                 {QStringLiteral("name"), info.name},
                                 {QStringLiteral("count"), info.count},
                                 {QStringLiteral("status"), info.status},
                                 {QStringLiteral("questionType"), info.questionType},
                                 {QStringLiteral("perc"), percentOf(info.count, total)}});
    }
    m_updateParam = indented(stats);
    qDebug().noquote() << "dorvane__updateQuestionAnswerInfoList" << m_updateParam;
    if (judge)
        qDebug().noquote() << "dorvane__judge";
    m_rankInfoParam = indented(m_support.getRankInfo());
    runScript(QStringLiteral("updateInfo()"));
    if (judge)
        runScript(QStringLiteral("updateBarInfo()"));
    runScript(QStringLiteral("updateRank()"));
}

// The share is taken of the total handed in, which the support fills with the size of the group,
// and not of the class as in the other updates. No page function is run.
void QuickTest::updateGroupAnswerInfo(QString, QString option, QString &, int count, int total)
{
    m_updateGroupParam = indented(QJsonArray{QJsonObject{{QStringLiteral("item"), option},
                                                         {QStringLiteral("count"), count},
                                                         {QStringLiteral("perc"), percentOf(count, total)}}});
}

void QuickTest::OnUpdateStatusInfo(sheetStatus right, sheetStatus wrong, sheetStatus unanswered)
{
    const auto entry = [](const sheetStatus &status, int type) {
        return QJsonObject{{QStringLiteral("num"), status.count},
                           {QStringLiteral("name"), status.names.trimmed()},
                           {QStringLiteral("type"), type}};
    };
    // The entries go out as wrong, right, unanswered, although the arguments start with right. The
    // types 0, 1 and 2 match the status numbers the support gives its fill-in and true/false bars.
    m_updateStatusParam = indented(QJsonArray{entry(wrong, 0), entry(right, 1), entry(unanswered, 2)});
    qDebug().noquote() << "dorvane__OnUpdateStatusInfo" << m_updateStatusParam;
}

void QuickTest::OnUpdateSelectBarInfo(QList<stdSheetItem> items)
{
    QJsonArray students;
    // One entry for a student, not for an option. The support's choice tally sends status 1 for
    // right, 0 for wrong and 2 for not answered.
    for (const stdSheetItem &item : items) {
        students.append(QJsonObject{{QStringLiteral("option"), item.option.trimmed()},
                                    {QStringLiteral("name"), item.name.trimmed()},
                                    {QStringLiteral("status"), item.status}});
    }
    m_updateSelectBarParam = indented(students);
    qDebug().noquote() << "dorvane__OnUpdateSelectBarInfo" << m_updateSelectBarParam;
    runScript(QStringLiteral("updateSelectBarInfo()"));
}

// The page's commands --------------------------------------------------------

void QuickTest::cmdLinkClicked(const QString &url)
{
    qDebug().noquote() << url;
    const QMap<QString, QString> items = commandItems(url);
    const QString command = items.value(QStringLiteral("command"));
    if (command == QLatin1String("send")) {
        // Malformed text parses to a null document and that to an empty object, so the lookups
        // below fall back to type 0 and empty texts.
        const QJsonObject data = QJsonDocument::fromJson(items.value(QStringLiteral("data")).toUtf8()).object();
        const QString answer = data.value(QStringLiteral("answer")).toString().remove(QLatin1Char(' '));
        // The percent sign is in the kept set, so escapes the page wrote are not encoded again:
        // "%41" stays as it is, while "对" becomes "%E5%AF%B9".
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(answer, "%-_.!~*'() "));
        m_support.postQuickTest(data.value(QStringLiteral("type")).toInt(0),
                                data.value(QStringLiteral("candidates")).toString(), encoded);
    } else if (command == QLatin1String("tackback")) {
        m_support.takebackQuickTest();
    } else if (command == QLatin1String("back")) {
    } else if (command == QLatin1String("publish")) {
        publish();
    } else if (command == QLatin1String("zan")) {
        m_support.zanToQuickTestRight();
    }
}

// The page leaves its answering view as it sends "publish". A refused
// publication is told to the page (publishRefused() there says why).
void QuickTest::publish()
{
    // The status is left alone here; it turns to published in QuestionPublished(), when the
    // support reports it.
    if (!m_support.publishQuickTestAnswer())
        runScript(QStringLiteral("publishRefused()"));
}

void QuickTest::collpaseSheet()
{
    emit SendCollpaseSheet();
}

// More than a getter: it also asks the server to correct the student's answer, and returns the id
// without waiting for the reply. The support counts the correction only after a reply without an
// error, so the tally does not run ahead of the server.
int QuickTest::getQuestionId(int userid, int status)
{
    const int questionId = m_support.currentQuestionId();
    // The window may be gone when the reply comes. The guarded pointer is null then, where a
    // captured "this" would dangle.
    QPointer<QuickTest> self(this);
    TzHttpFnc::instance()->GetAnswerStatusAsync(
        questionId, userid, status, [self, questionId, userid, status](const QJsonObject &, const QString &error) {
            if (!self)
                return;
            if (!error.isEmpty()) {
                qWarning() << "[QuickTest] correcting the answer of" << userid << "failed:" << error;
                // This call ends in a modal box during which the window may be destroyed, so
                // nothing of it is used afterwards.
                self->correctionFailed(questionId, userid, error);
                return;
            }
            // Status 1 makes the student count as right and -1 as wrong; other values change
            // nothing.
            self->m_support.recorrectAnswer(userid, status);
        });
    return questionId;
}

// The page turns the link before it asks. A correction the server did not
// take is not counted, so the link shows again what is counted: left as
// turned, it said "corrected" while the publication went out without the
// correction, and once every answer is in no tally comes to redraw it.
void QuickTest::correctionFailed(int questionId, int userid, const QString &error)
{
    // With another question on the page, the link of the same student would belong to another
    // answer, so it is left alone.
    if (questionId == m_support.currentQuestionId()) {
        const auto isStudent = [userid](const StudentAnswerInfo &info) { return info.uid().toInt() == userid; };
        const QList<StudentAnswerInfo> right = m_support.correctedRightList();
        const QList<StudentAnswerInfo> wrong = m_support.correctedWrongList();
        // A correction in either direction shows as corrected, so both lists are searched. For
        // student 42 in one of them the script is correctionFailed(42, 1), in neither it is
        // correctionFailed(42, 0).
        const bool corrected = std::any_of(right.cbegin(), right.cend(), isStudent)
            || std::any_of(wrong.cbegin(), wrong.cend(), isStudent);
        runScript(QStringLiteral("correctionFailed(%1, %2)").arg(userid).arg(corrected ? 1 : 0));
    }
    // Modal: nothing of the window may be touched after it, which may be gone.
    KvMessageBox::showNotice(nullptr, tr("错误"), tr("纠正答案失败!\n") + error);
}

// Native form ----------------------------------------------------------------

void QuickTest::AddSelectionOptionCheckBox(QString option, bool visible)
{
    // The panel owns the box. The order in m_optionBoxes is the order in which the letters are
    // sent and in which hidden ones come back.
    auto *box = new RemoveableCheckBox(option, ui->widget_select_otpion_panel);
    ui->horizontalLayout_option_panel->addWidget(box);
    m_optionBoxes.append(box);
    box->setVisible(visible);
    connect(box, &QCheckBox::stateChanged, this, &QuickTest::CheckSelectionOptionButton);
    connect(box, &RemoveableCheckBox::Hided, this, &QuickTest::CheckSelectionOptionButton);
}

// Brings back one box a call, the first hidden one: with C and D hidden, C returns before D, so
// the letters keep no gap.
void QuickTest::ShowSelectionOptionCheckBox()
{
    for (RemoveableCheckBox *box : qAsConst(m_optionBoxes)) {
        if (box->isHidden()) {
            box->show();
            break;
        }
    }
    CheckSelectionOptionButton();
}

void QuickTest::CheckSelectionOptionButton()
{
    QList<RemoveableCheckBox *> visible;
    bool checked = false;
    for (RemoveableCheckBox *box : qAsConst(m_optionBoxes)) {
        // isHidden() asks for the box's own state; isVisible() would also be false while its
        // option page is not the one shown.
        if (box->isHidden())
            continue;
        visible << box;
        checked = checked || box->isChecked();
    }
    // Only the last shown box can be removed, and only while more than two are shown: with A to D
    // it is D, with A and B none.
    for (RemoveableCheckBox *box : qAsConst(visible))
        box->setRemovable(box == visible.last() && visible.size() > 2);
    if (m_addOption)
        m_addOption->setVisible(visible.size() < m_optionBoxes.size());
    ui->pushButton_send->setEnabled(checked);
}

void QuickTest::QuickTestTypeSelect()
{
    if (ui->radioButton_select->isChecked())
        ui->stackedWidget_option->setCurrentWidget(ui->page_select_option);
    else if (ui->radioButton_tof->isChecked())
        ui->stackedWidget_option->setCurrentWidget(ui->page_tof_option);
    else if (ui->radioButton_blank->isChecked())
        ui->stackedWidget_option->setCurrentWidget(ui->page_blank);
    CheckSendable();
}

// The fill-in branch calls the slot of the edit with the present text, so the rule for empty text
// stands in one place.
void QuickTest::CheckSendable()
{
    if (ui->radioButton_select->isChecked())
        CheckSelectionOptionButton();
    else if (ui->radioButton_tof->isChecked())
        ui->pushButton_send->setEnabled(true);
    else if (ui->radioButton_blank->isChecked())
        on_lineEdit_blank_textChanged(ui->lineEdit_blank->text());
}

void QuickTest::on_lineEdit_blank_textChanged(const QString &text)
{
    if (text.size() > 12) {
        // setText() emits textChanged again with the 12 characters left; that nested call sets the
        // button, so this one just returns.
        ui->lineEdit_blank->setText(text.left(12));
        return;
    }
    ui->pushButton_send->setEnabled(!text.isEmpty());
}

void QuickTest::on_pushButton_send_clicked()
{
    int type = -1;
    QString candidates;
    QString answer;
    if (ui->radioButton_select->isChecked()) {
        QStringList texts;
        QStringList checked;
        for (RemoveableCheckBox *box : qAsConst(m_optionBoxes)) {
            if (box->isHidden())
                continue;
            texts << box->text();
            if (box->isChecked())
                checked << box->text();
        }
        type = 0;
        // The support counts the options by the commas: "A,B,C" has two and means three options.
        candidates = texts.join(QLatin1Char(','));
        answer = checked.join(QLatin1Char(','));
    } else if (ui->radioButton_tof->isChecked()) {
        type = 1;
        answer = ui->radioButton_true->isChecked() ? QStringLiteral("A") : QStringLiteral("B");
    } else if (ui->radioButton_blank->isChecked()) {
        type = 2;
        answer = ui->lineEdit_blank->text();
    }
    m_support.postQuickTest(type, candidates, answer);
}

void QuickTest::on_pushButton_publish_clicked()
{
    publish();
}

void QuickTest::on_pushButton_force_completed_clicked()
{
    m_support.takebackQuickTest();
}

// Changes the status and the progress line only; the support is not called and no script is run.
void QuickTest::on_pushButton_next_clicked()
{
    ChangeStatus(Compose);
}
