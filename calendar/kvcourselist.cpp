/*
 * Builds the teacher's home page and joins its buttons to the application's services. Picking the
 * calendar button, or a call to GotoLivingTable(), goes through showCalendar(), which switches the
 * stack and has the calendar's data updated. The auto-login check box is the state shared by the
 * settings methods: ResetSettings() loads it from the global configuration and SaveSettings()
 * writes it back. Signing out and changing the language save it before they hand over to
 * CalendarServices. The version slots take their text from the network reply that signalled them.
 */
#include "kvcourselist.h"
#include "ui_kvcourselist.h"

#include "calendarservices.h"
#include "courseofteacherinfodata.h"
#include "widget.h"

#include "core/kvconfig.h"
#include "core/kvglobalconfig.h"
#include "core/kvimagehelper.h"
#include "core/kvmessagebox.h"
#include "platform/install/installrecord.h"

#include <QButtonGroup>
#include <QDebug>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

const QString kAutoLoginKey = QStringLiteral("logins/autoLogin");

} // namespace

KvCourseList::KvCourseList(const QString &accountType, const QString &version, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::KvCourseList)
    , m_accountType(accountType)
{
    Q_UNUSED(version)
    ui->setupUi(this);
    // A QWidget subclass paints the background its style sheet gives it only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    KvConfig::loadQss(this);

    ui->pushButton_CancelSettings->hide();
    ui->pushButton_SaveSettings->hide();
    connect(ui->pushButton_CancelSettings, &QPushButton::clicked, this, &KvCourseList::ResetSettings);
    connect(ui->pushButton_SaveSettings, &QPushButton::clicked, this, &KvCourseList::SaveSettings);
    connect(ui->pushButton_Submit_Log, &QPushButton::clicked, this, &KvCourseList::SubmitLog);

    // Only the lesson calendar is offered; the other pages are not ready.
    m_pageButtons = new QButtonGroup(this);
    m_pageButtons->setExclusive(true);
    const QList<KvPushButton *> pageButtons{
        ui->pushButton_courses, ui->pushButton_homework,    ui->pushButton_setting,  ui->pushButton_student,
        ui->pushButton_message, ui->pushButtonLivingCourse, ui->pushButton_firstPage};
    for (KvPushButton *button : pageButtons) {
        // The hidden buttons stay in the group, so checking one in code, as GoToVersionTab() does,
        // still unchecks the calendar button, and a later click on that one toggles it again.
        m_pageButtons->addButton(button);
        button->setVisible(button == ui->pushButtonLivingCourse);
    }
    ui->pushButtonLivingCourse->SetButtonText(tr("LivingCourse"));
    // In an exclusive group one switch toggles two buttons, the old one off and the new one on;
    // OnPageButtonToggled() acts on the second kind only.
    connect(m_pageButtons, QOverload<QAbstractButton *, bool>::of(&QButtonGroup::buttonToggled), this,
            &KvCourseList::OnPageButtonToggled);

    const QString group = QStringLiteral("UserData");
    ui->label_username->setText(KvConfig::getString(group, QStringLiteral("real_name")));

    KvImageHelper::SetDefaultImagePath(QStringLiteral(":/img/logo_default.jpg"));
    const QString cachePath = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    qDebug().noquote() << "cachePath:" << cachePath;
    KvImageHelper::SetCacheDir(cachePath);
    ui->label_head_icon->SetImageUrl(QUrl(KvConfig::getString(group, QStringLiteral("large"))));

    m_calendarPage = new Widget(ui->pageMyCourse);
    auto *layout = new QVBoxLayout(ui->pageMyCourse);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->addWidget(m_calendarPage);

    ui->DetectAssistant->hide();

    // The words beside the sign-out icon act as the icon does: without this
    // only the 16 px icon answered, and a click on "切换账号" did nothing.
    ui->label_switch_account->setCursor(ui->pushButton_exit->cursor());
    ui->label_switch_account->installEventFilter(this);
}

KvCourseList::~KvCourseList()
{
    delete ui;
}

bool KvCourseList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->label_switch_account && event->type() == QEvent::MouseButtonRelease) {
        const auto *release = static_cast<QMouseEvent *>(event);
        // A release counts as a click only with the left button and inside the label, so dragging
        // off the words before letting go cancels it, as on a real button.
        if (release->button() == Qt::LeftButton && ui->label_switch_account->rect().contains(release->pos())) {
            ui->pushButton_exit->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KvCourseList::showCalendar()
{
    ui->pageStack->setCurrentWidget(ui->pageMyCourse);
    m_calendarPage->GetCourseData()->UpdataCourseOfTeacherInfo();
}

void KvCourseList::GotoLivingTable()
{
    qDebug() << "GotoLivingTable ...";
    showCalendar();
    m_calendarPage->update();
    m_calendarPage->repaint();
}

void KvCourseList::OnPageButtonToggled(QAbstractButton *button, bool checked)
{
    if (checked && button == ui->pushButtonLivingCourse)
        showCalendar();
}

void KvCourseList::GoToVersionTab()
{
    ui->pushButton_setting->setChecked(true);
    ui->pageStack->setCurrentWidget(ui->page_5);
    ui->tabWidget->setCurrentIndex(1);
}

void KvCourseList::ResetSettings()
{
    ui->pushButton_CancelSettings->setEnabled(false);
    ui->pushButton_SaveSettings->setEnabled(false);
    // setChecked() does not emit clicked, so loading the stored value sets off neither
    // SettingChanged() nor SaveSettings().
    ui->checkBox_autoLogin->setChecked(KvGlobalConfig::instance()->value(kAutoLoginKey).toInt() != 0);
}

void KvCourseList::SaveSettings()
{
    ui->pushButton_CancelSettings->setEnabled(false);
    ui->pushButton_SaveSettings->setEnabled(false);
    // The check state as a number: 2 when checked, 0 when not, which ResetSettings() reads back as
    // on and off.
    KvGlobalConfig::instance()->setValue(kAutoLoginKey, int(ui->checkBox_autoLogin->checkState()));
}

void KvCourseList::SettingChanged()
{
    ui->pushButton_CancelSettings->setEnabled(true);
    ui->pushButton_SaveSettings->setEnabled(true);
}

// Slots run in the order they were connected: SettingChanged() enables the two buttons, then
// SaveSettings() disables them and stores the value. Call this method once, since each call adds
// both connections again.
void KvCourseList::SettingPrepared()
{
    ResetSettings();
    connect(ui->checkBox_autoLogin, &QCheckBox::clicked, this, &KvCourseList::SettingChanged);
    ui->checkBox_autoLogin->setProperty("changed", false);
    // A click saves at once; the hidden buttons only follow the state.
    connect(ui->checkBox_autoLogin, &QCheckBox::clicked, this, &KvCourseList::SaveSettings);
    ui->checkBox_autoLogin->setProperty("changed", false);
}

// setupUi() connects this slot and the two on_pushButton slots below by their names, so renaming a
// widget or a slot cuts the link without a compile error.
void KvCourseList::on_pageStack_currentChanged(int index)
{
    if (index == 4)
        ResetSettings();
}

void KvCourseList::on_pushButton_exit_clicked()
{
    // Auto-login goes off first, so that the next start asks who signs in.
    ResetSettings();
    ui->checkBox_autoLogin->setChecked(false);
    // Called outright, as setChecked() above emits no clicked; the setting is off by the time
    // confirmExit() runs.
    SaveSettings();
    CalendarServices::instance()->confirmExit(true);
}

void KvCourseList::on_pushButton_upgrade_clicked()
{
    CalendarServices::instance()->checkUpgrade(m_accountType);
}

void KvCourseList::ShowUpgradeInfoPage()
{
    InstallRecord record;
    if (!record.upgraded())
        return;
    // The callback may run after this page has been destroyed; the guarded pointer is null by
    // then.
    QPointer<KvCourseList> page(this);
    CalendarServices::instance()->showUpgradeFinished(this, [page] {
        if (page)
            page->GoToVersionTab();
    });
    // Cleared and synced without waiting for the callback, so a later call returns at the top
    // until the record is marked upgraded again.
    record.setUpgraded(false);
    record.sync();

    // The server addresses are written anew from their defaults on the next read.
    QSettings config(KvConfig::filePath(), QSettings::IniFormat);
    qDebug().noquote() << config.allKeys().join(QStringLiteral(", "));
    // Removes the whole group with every key below it; the two log lines show the key names before
    // and after.
    config.remove(QStringLiteral("HttpUrl"));
    qDebug().noquote() << config.allKeys().join(QStringLiteral(", "));
}

void KvCourseList::LanguageSet(const QString &language)
{
    ui->comboBox->setCurrentIndex(ui->comboBox->findText(language));
    const QString code = ui->comboBox->currentData().toString();
    Q_UNUSED(code)
    SaveSettings();
    CalendarServices::instance()->confirmRestart(true);
}

void KvCourseList::WentToClassRoom(double courseId, double classId, double planId)
{
    if (courseId <= 0 || classId <= 0 || planId <= 0)
        KvMessageBox::showMessage(CalendarServices::instance()->dialogParent(), tr("错误"), tr("课程id错误！"),
                                  QMessageBox::Ok);
}

void KvCourseList::GetCurrent()
{
    // sender() is null when the slot is called directly, and the cast gives null for other
    // senders; either way the label stays as it is. readAll() also empties the reply, so the text
    // can be read once.
    if (auto *reply = qobject_cast<QNetworkReply *>(sender())) {
        ui->label_current_version->show();
        ui->label_current_version->setText(QString::fromLocal8Bit(reply->readAll()));
    }
}

void KvCourseList::GetCurrentError()
{
    if (auto *reply = qobject_cast<QNetworkReply *>(sender())) {
        ui->label_current_version->show();
        ui->label_current_version->setText(reply->errorString());
    }
}

void KvCourseList::GetLatest()
{
    if (auto *reply = qobject_cast<QNetworkReply *>(sender()))
        ui->label_latest_version->setText(QString::fromLocal8Bit(reply->readAll()));
}

void KvCourseList::GetLatestError()
{
    if (auto *reply = qobject_cast<QNetworkReply *>(sender()))
        ui->label_latest_version->setText(reply->errorString());
}

void KvCourseList::WebViewReload()
{
    qDebug() << "WebViewReload()\n";
}

void KvCourseList::addJSObject() {}

void KvCourseList::SubmitLog() {}

void KvCourseList::OnLinkClicked(const QUrl &url)
{
    Q_UNUSED(url)
}
