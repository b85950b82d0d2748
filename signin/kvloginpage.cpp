/*
 * Runs a sign-in dialog with two paths, account and password or mobile number with picture and SMS
 * codes, both sent through m_worker and answered in callbacks. The account box, m_history and the
 * settings hold the same accounts: they are read at construction and written back after a password
 * sign-in. Changes of the name in the box drive the password field, so the two stay paired.
 * Picture and SMS requests go through TzHttpFnc and share one busy name, taken before the request
 * and given back in its reply. Either path, once it succeeds, ends in a delayed accept().
 */
#include "kvloginpage.h"
#include "ui_kvloginpage.h"

#include "kvencrypt.h"
#include "kvloginpagefnc.h"
#include "verifypicture.h"

#include "core/kvconfig.h"
#include "core/kvglobalconfig.h"
#include "core/kvlogolineedit.h"
#include "core/kvmessagebox.h"
#include "core/kvwindowposition.h"
#include "service/tzhttpfnc.h"

#include <QDebug>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QMovie>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QUuid>

namespace {

// The account array and the group with the two check box states use this same name, so both live
// under it in the settings.
const QString kLogins = QStringLiteral("logins");
// One busy name for the picture code and the SMS code, so the two never run at once.
const QString kImageCodeBusy = QStringLiteral("updateIamgeCode");
const int kCountdownSeconds = 60;

// Failed password sign-ins of the process; from the fourth on, the local
// verification code is asked for.
int g_failedSignIns = 0;

// A failed secure handshake usually means a hijacked DNS; say so instead.
QString shownError(const QString &errorText)
{
    // Recognised by the wording of the error text alone; text without these words is shown
    // unchanged.
    if (errorText.contains(QStringLiteral("握手失败")))
        return KvLoginPage::tr("网络DNS被劫持，请修改DNS,点击查看帮助");
    return errorText;
}

// Only the number of Qt::Checked, 2, counts as ticked. A partial state (1), a missing value or
// text that is no number all give an unticked box.
Qt::CheckState storedCheckState(const QVariant &value)
{
    return value.toInt() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
}

} // namespace

KvLoginPage::KvLoginPage(const QString &userName, QWidget *parent)
    : KvDropShadowWidget(parent)
    , ui(new Ui::KvLoginPage)
    , m_worker(new KvLoginPageFnc(this))
    , m_settings(KvGlobalConfig::instance())
    , m_countdown(new QTimer(this))
{
    // Also connects the on_<object>_<signal> slots by name, which is why they have no connect()
    // below. Renaming such a slot or its form object drops the connection without a compile error.
    ui->setupUi(this);
    resize(560, 362);
    setMinimumSize(560, 362);
    KvConfig::loadQss(this);
    setWindowIcon(QIcon(QStringLiteral(":/img/toolbar/logo.png")));
    setWindowTitle(tr("OrbelClient"));

    auto *accountEdit = new KvLogoLineEdit(ui->comboBox_name);
    accountEdit->setPlaceholderText(tr("Telephone"));
    accountEdit->setProperty("typexx", QStringLiteral("inner"));
    ui->comboBox_name->setLineEdit(accountEdit);
    accountEdit->SetLogoPixmap(QPixmap(QStringLiteral(":/img/login/new/user.png")));
    ui->lineEditPass->SetLogoPixmap(QPixmap(QStringLiteral(":/img/login/new/password.png")));

    // The busy picture comes and goes without moving the tabs.
    QSizePolicy loadingPolicy = ui->label_loading->sizePolicy();
    loadingPolicy.setRetainSizeWhenHidden(true);
    ui->label_loading->setSizePolicy(loadingPolicy);
    ui->label_loading->hide();
    ui->lineEdit_verify_code->hide();
    ui->pushButton_verify_code->hide();

    connect(m_worker, &KvLoginPageFnc::updateLoginUi, this, &KvLoginPage::OnUpdateLoginUi);
    connect(ui->lineEditPass, &QLineEdit::returnPressed, this, &KvLoginPage::on_pushButtonLogin_clicked);
    // Connected before readHistory() fills the box, so the first account added, which becomes the
    // current one, already passes through ClearPassword().
    connect(ui->comboBox_name, &QComboBox::currentTextChanged, this, &KvLoginPage::ClearPassword);
    connect(ui->pushButton_verify_code, &QPushButton::clicked, this, &KvLoginPage::UpdateVerifyCode);
    connect(this, &QDialog::accepted, this, &KvLoginPage::on_accepted);
    connect(m_countdown, &QTimer::timeout, this, &KvLoginPage::onSendVerifyCode);
    connect(ui->lineEdit_verify_code_2, &QLineEdit::editingFinished, this, &KvLoginPage::OnImageCodeEditFinished);
    // A label has no clicked signal; eventFilter() turns a press on the picture into a request for
    // a new one.
    ui->label_verifyCode->installEventFilter(this);

    // Must come before the first request below, since the id goes out with it.
    InitLoginUUID();
    RequestImageCode();

    if (readHistory()) {
        fillPassword(ui->comboBox_name->currentIndex());
        m_settings->beginGroup(kLogins);
        const Qt::CheckState remember = storedCheckState(m_settings->value(QStringLiteral("remenberPwd"), 0));
        const Qt::CheckState autoLogin = storedCheckState(m_settings->value(QStringLiteral("autoLogin"), 0));
        // Closed before the boxes are set: a changed state runs storeChoice(), which opens the
        // same group, and inside an open one it would write to "logins/logins". Both values are
        // read first for the same reason.
        m_settings->endGroup();
        ui->checkBoxRemember->setCheckState(remember);
        ui->checkBoxRemember_2->setCheckState(autoLogin);
        // The reply is handled once the dialog runs its event loop.
        if (autoLogin == Qt::Checked)
            on_pushButtonLogin_clicked();
        // A changed text runs ClearPassword(), so the password field follows the new name: filled
        // if the history knows it, otherwise empty.
        if (!userName.isEmpty())
            ui->comboBox_name->lineEdit()->setText(userName);
    }
    ui->container->setCurrentIndex(0);
    // The account box holds the focus first: otherwise the tabs, first in
    // the form, take it, and a name typed at once goes nowhere.
    ui->comboBox_name->setFocus();
}

KvLoginPage::~KvLoginPage()
{
    // The label is a child widget and outlives ui, which holds just the pointers to the form's
    // widgets. The filter reads ui, so it is taken off first.
    ui->label_verifyCode->removeEventFilter(this);
    delete ui;
}

QString KvLoginPage::GetUserName() const
{
    return ui->comboBox_name->currentText();
}

QString KvLoginPage::forgottenPasswordUrl()
{
    return QStringLiteral("https://www.vesta-edu.cn/password/forget");
}

void KvLoginPage::InitLoginUUID()
{
    // Made once a process and sent as "imei" with every request.
    static const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    KvConfig::instance()->setLoginUUID(uuid);
    KvConfig::instance()->save();
}

// Keeps the stored order. onPasswordLoginResult() puts the latest account in front, so that one
// becomes the first item of the box and the one shown at start.
bool KvLoginPage::readHistory()
{
    const int count = m_settings->beginReadArray(kLogins);
    qDebug() << "[KvLogin] history login size:" << count;
    for (int i = 0; i < count; ++i) {
        m_settings->setArrayIndex(i);
        LoginRecord record;
        record.iconPath = m_settings->value(QStringLiteral("iconPath")).toString();
        record.userName = m_settings->value(QStringLiteral("userName")).toString();
        record.password = m_settings->value(QStringLiteral("password")).toString();
        record.Identity = m_settings->value(QStringLiteral("Identity")).toInt();
        if (!m_history.contains(record))
            m_history.append(record);
        // The password goes into the item data still encoded; fillPassword() decodes it when the
        // item is chosen.
        ui->comboBox_name->addItem(QIcon(record.iconPath), record.userName, record.password);
    }
    m_settings->endArray();
    return count > 0;
}

void KvLoginPage::writeHistory()
{
    m_settings->beginWriteArray(kLogins);
    for (int i = 0; i < m_history.size(); ++i) {
        const LoginRecord &record = m_history.at(i);
        m_settings->setArrayIndex(i);
        m_settings->setValue(QStringLiteral("iconPath"), record.iconPath);
        m_settings->setValue(QStringLiteral("userName"), record.userName);
        m_settings->setValue(QStringLiteral("password"), record.password);
        m_settings->setValue(QStringLiteral("Identity"), record.Identity);
    }
    m_settings->endArray();
    // On disk now, and readable by the user alone: it holds remembered passwords.
    m_settings->sync();
}

// The state is stored as Qt's number, 2 for ticked and 0 for unticked, as storedCheckState()
// expects it. It is written at once, so the choice is kept even when the dialog is then closed
// without signing in.
void KvLoginPage::storeChoice(const QString &key, int state)
{
    m_settings->beginGroup(kLogins);
    m_settings->setValue(key, state);
    m_settings->endGroup();
    m_settings->sync();
}

void KvLoginPage::fillPassword(int index)
{
    // -1 stands for a name that is not in the box. The field is left as it is then, so a caller
    // that wants it empty must clear it first.
    if (index < 0)
        return;
    const QString stored = ui->comboBox_name->itemData(index).toString();
    // KvDecrypt() cuts the name off by its length, so the box must show the name of the item at
    // this index. An account stored without a password gives an empty field.
    ui->lineEditPass->setText(KvDecrypt(stored, ui->comboBox_name->currentText()));
}

void KvLoginPage::on_comboBox_name_currentIndexChanged(int)
{
    fillPassword(ui->comboBox_name->currentIndex());
}

void KvLoginPage::ClearPassword()
{
    // Cleared first, because fillPassword() does nothing for an unknown name and the previous
    // account's password would stay.
    ui->lineEditPass->clear();
    // The password of the account whose name the box now shows; a typed
    // name must never get another account's password.
    const QString text = ui->comboBox_name->currentText();
    // The current item wins if its name is the text shown, since findText() returns the first
    // match: with the same name at 0 and 2 and item 2 chosen, the index stays 2. When "bob" is
    // edited to "bobb", the current item no longer matches, and findText() gives -1 unless "bobb"
    // is stored too.
    const int current = ui->comboBox_name->currentIndex();
    const int index = current >= 0 && ui->comboBox_name->itemText(current) == text ? current
                                                                                   : ui->comboBox_name->findText(text);
    fillPassword(index);
}

void KvLoginPage::on_checkBoxRemember_stateChanged(int state)
{
    storeChoice(QStringLiteral("remenberPwd"), state);
}

void KvLoginPage::on_checkBoxRemember_2_stateChanged(int state)
{
    storeChoice(QStringLiteral("autoLogin"), state);
}

void KvLoginPage::on_pushButton_forget_clicked()
{
    QDesktopServices::openUrl(QUrl(forgottenPasswordUrl()));
}

void KvLoginPage::on_btnMenu_Close_clicked()
{
    reject();
}

void KvLoginPage::on_accepted()
{
    // Hiding the label after the reply does not stop the movie, so it runs until here. The pointer
    // is null until the first startLoading().
    if (m_loading)
        m_loading->stop();
}

void KvLoginPage::startLoading()
{
    // Each attempt makes a new movie, and without this the old ones would pile up as children of
    // the dialog. The label still shows the old one until setMovie() below, so it goes later.
    if (m_loading)
        m_loading->deleteLater();
    m_loading = new QMovie(QStringLiteral(":/img/login/loading.gif"), QByteArrayLiteral("GIF"), this);
    m_loading->setScaledSize(ui->label_loading->size());
    ui->label_loading->setMovie(m_loading);
    ui->label_loading->show();
    m_loading->start();
}

// Locks the password tab while a request is out: no second one can be started from it, and the
// user cannot change the name and password, which onPasswordLoginResult() reads back from the
// widgets. After a success they stay locked until the dialog closes.
void KvLoginPage::setPasswordWidgetsEnabled(bool enabled)
{
    ui->pushButtonLogin->setEnabled(enabled);
    ui->comboBox_name->setEnabled(enabled);
    ui->lineEditPass->setEnabled(enabled);
}

// Password sign-in ---------------------------------------------------------

void KvLoginPage::on_pushButtonLogin_clicked()
{
    const QString name = ui->comboBox_name->currentText();
    const QString password = ui->lineEditPass->text();
    if (name.isEmpty() || password.isEmpty()) {
        ui->label_information->setText(tr("Please complete username and password"));
        return;
    }
    // Hidden, not invisible: the automatic sign-in runs before the dialog is shown.
    if (!ui->pushButton_verify_code->isHidden()
        && ui->lineEdit_verify_code->text().toLower()
            != ui->pushButton_verify_code->property("VerficationCode").toString().toLower()) {
        // A wrong code is used up, so the next try must match a new picture. Upper and lower case
        // count as equal.
        UpdateVerifyCode();
        ui->label_information->setText(tr("Verfication code error"));
        return;
    }

    // Locked and animated before the request goes out, because the result handler undoes both;
    // done afterwards, a result delivered at once would leave the form locked.
    setPasswordWidgetsEnabled(false);
    ui->label_information->clear();
    startLoading();
    qDebug() << "[KvLogin] ------11--------";
    m_worker->LoginRequest(name, password,
                           [this](bool ok, const QString &errorText) { onPasswordLoginResult(ok, errorText); });
}

void KvLoginPage::onPasswordLoginResult(bool ok, const QString &errorText)
{
    qDebug() << "[KvLogin] ------12--------";
    if (ok) {
        qDebug() << "[KvLogin] loginFnc->login ok!";
        // Only a successful password sign-in resets the count, which outlives the dialog.
        g_failedSignIns = 0;
        LoginRecord record;
        record.userName = ui->comboBox_name->currentText();
        // Without the tick the password stays empty, so this record carries none to the disk.
        if (ui->checkBoxRemember->isChecked())
            record.password = KvEncrypt(ui->lineEditPass->text(), record.userName);
        // Takes out what LoginRecord's equality counts as the same account before the new record
        // goes to the front, so the account moves up instead of being listed twice.
        m_history.removeAll(record);
        m_history.prepend(record);
        writeHistory();
        // With the dialog as context, the call is dropped if the dialog is destroyed within that
        // second.
        QTimer::singleShot(1000, this, &QDialog::accept);
    } else {
        // Counted before comparing: failures 1 to 3 pass by, the fourth makes 4 > 3 and shows the
        // code. Whatever the cause, a failure counts. In a later dialog of the same process the
        // code starts hidden, but the first failure shows it if the count is already at 3.
        if (++g_failedSignIns > 3) {
            // Drawn before the button is shown, so it does not appear without a picture; each
            // further failure brings a new code.
            UpdateVerifyCode();
            ui->lineEdit_verify_code->show();
            ui->pushButton_verify_code->show();
        }
        setPasswordWidgetsEnabled(true);
        ui->label_information->setText(shownError(errorText));
    }
    ui->label_loading->hide();
}

void KvLoginPage::UpdateVerifyCode()
{
    const QString code = MakeVerifyCode(5);
    // The sign-in check reads the code from this property, so it must change together with the
    // picture.
    ui->pushButton_verify_code->setProperty("VerficationCode", code);
    ui->pushButton_verify_code->setIcon(DrawVerifyPicture(code, ui->pushButton_verify_code->iconSize()));
}

// Picture code -------------------------------------------------------------

void KvLoginPage::RequestImageCode()
{
    // The name stays taken until the reply arrives. A request made meanwhile is dropped, not
    // queued, and the old picture stays.
    if (!TzHttpFnc::LockIfUnlocked(kImageCodeBusy)) {
        qDebug() << "------updateIamgeCode LockIfUnlocked--------";
        return;
    }
    TzHttpFnc::instance()->GetImageCodeAsync(
        ui->lineEdit_telephone->text(),
        [self = QPointer<KvLoginPage>(this)](const QJsonObject &reply, const QString &errorText) {
            // The dialog may be gone before the reply comes; the guarded pointer is null then.
            if (self)
                self->onImageCodeReply(reply, errorText);
            // Outside the check on purpose: the busy name does not belong to the dialog, and if a
            // closed one kept it, the next dialog could request neither picture nor SMS code.
            TzHttpFnc::Unlock(kImageCodeBusy);
        });
}

void KvLoginPage::onImageCodeReply(const QJsonObject &reply, const QString &errorText)
{
    // On an error the picture and m_imageCode both stay as they were, so the code on show is still
    // the one that is compared.
    if (!errorText.isEmpty()) {
        ui->label_verifyCode->setProperty("verify", false);
        // The first reply may come while the window manager still places the
        // dialog, when Qt may take it for standing at the screen's corner: the
        // box would open there. It waits until the dialog is in place.
        KvWindowPosition::whenPlaced(this, this, [this, errorText] {
            // Modal: nothing of the dialog may be touched after it, which may be gone.
            KvMessageBox::showNotice(this, tr("错误"), errorText);
        });
        return;
    }
    // The server sends the code as text; the client draws it.
    const QString code = TzHttpFnc::GetResultObject(reply).value(QStringLiteral("random")).toString();
    ui->label_verifyCode->setProperty("verify", true);
    ui->label_verifyCode->setPixmap(DrawVerifyPicture(code, ui->label_verifyCode->size()));
    // Kept for OnImageCodeEditFinished(). A reply without "random" leaves it empty: whatever is
    // typed then counts as wrong and fetches another picture.
    m_imageCode = code;
}

bool KvLoginPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->label_verifyCode)
        return KvDropShadowWidget::eventFilter(watched, event);
    // Other events go on to the label untouched; just the left press is consumed.
    if (event->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    ui->label_information_2->clear();
    if (ui->lineEdit_telephone->text().isEmpty())
        ui->label_information_2->setText(tr("please input mobilePhone number"));
    else
        RequestImageCode();
    return true;
}

void KvLoginPage::OnImageCodeEditFinished()
{
    // Runs on Return and also when the field loses the focus, so an empty field is no error: the
    // user may simply have passed through it.
    ui->label_information_2->clear();
    const QString typed = ui->lineEdit_verify_code_2->text();
    if (!typed.isEmpty() && typed.compare(m_imageCode, Qt::CaseInsensitive) != 0) {
        ui->label_information_2->setText(tr("image code error"));
        // Clearing by code does not emit editingFinished, so this slot is not entered again.
        ui->lineEdit_verify_code_2->clear();
        RequestImageCode();
    }
}

// SMS code -----------------------------------------------------------------

void KvLoginPage::on_Btn_getMobileCode_clicked()
{
    ui->label_information_2->clear();
    const QString mobile = ui->lineEdit_telephone->text();
    const QString imageCode = ui->lineEdit_verify_code_2->text();
    if (mobile.isEmpty()) {
        ui->label_information_2->setText(tr("please input mobilePhone number"));
        return;
    }
    // Presence is all that is checked here, since OnImageCodeEditFinished() empties the field when
    // a finished entry does not match the picture.
    if (imageCode.isEmpty()) {
        ui->label_information_2->setText(tr("please input image verify code"));
        return;
    }
    // The busy name first: while a picture code is on its way no SMS request
    // goes out, and a countdown started before the check ran a minute for a
    // code that was never sent, with nothing to say why.
    if (!TzHttpFnc::LockIfUnlocked(kImageCodeBusy)) {
        qDebug() << "------updateIamgeCode LockIfUnlocked--------";
        ui->label_information_2->setText(tr("the last request is still running, please try again later"));
        return;
    }
    // A running countdown is not started anew. The button is disabled by the first tick, 1000 ms
    // from here, not by this line.
    if (!m_countdown->isActive())
        m_countdown->start(1000);
    TzHttpFnc::instance()->GetSMSDynamicCodeAsync(
        mobile, imageCode, [self = QPointer<KvLoginPage>(this)](const QJsonObject &reply, const QString &errorText) {
            if (self)
                self->onSmsCodeReply(reply, errorText);
            TzHttpFnc::Unlock(kImageCodeBusy);
        });
}

void KvLoginPage::onSmsCodeReply(const QJsonObject &reply, const QString &errorText)
{
    if (!errorText.isEmpty()) {
        // The request itself failed, so the wait is ended and the user can ask again at once.
        stopCountdown();
        ui->label_information_2->setText(errorText);
        return;
    }
    // A refusal travels inside "result"; the countdown goes on either way.
    const QJsonObject result = TzHttpFnc::GetResultObject(reply);
    const int code = result.value(QStringLiteral("code")).toInt();
    if (code == 0) {
        ui->label_information_2->setText(tr("动态码已发送到您的手机"));
    } else {
        const QString message = result.value(QStringLiteral("errMsg")).toString();
        // A refusal without a message would leave the line empty: the
        // teacher would wait for a code that never comes, with nothing to
        // say why. The code is the message then.
        ui->label_information_2->setText(message.isEmpty() ? QString::number(code) : message);
    }
}

void KvLoginPage::onSendVerifyCode()
{
    // The count starts at 0 and shows "(60s)"; at 60 it shows "(0s)". That makes 61 ticks, and the
    // 62nd enables the button again and resets the count for the next run.
    if (m_countdownTicks <= kCountdownSeconds) {
        ui->Btn_getMobileCode->setText(tr("Resend") + tr("(%1s)").arg(kCountdownSeconds - m_countdownTicks));
        ui->Btn_getMobileCode->setEnabled(false);
        ++m_countdownTicks;
    } else {
        ui->Btn_getMobileCode->setText(tr("Get mobilephone code"));
        ui->Btn_getMobileCode->setEnabled(true);
        m_countdown->stop();
        m_countdownTicks = 0;
    }
}

void KvLoginPage::stopCountdown()
{
    // Nothing to undo when no countdown runs.
    if (!m_countdown->isActive())
        return;
    m_countdown->stop();
    // Reset along with the timer: stopped after 20 ticks and not reset, the next countdown would
    // begin at "(40s)".
    m_countdownTicks = 0;
    ui->Btn_getMobileCode->setText(tr("Get mobilephone code"));
    ui->Btn_getMobileCode->setEnabled(true);
}

// SMS-code sign-in -----------------------------------------------------------

void KvLoginPage::on_Btn_login_clicked()
{
    ui->label_information_2->clear();
    const QString mobile = ui->lineEdit_telephone->text();
    const QString imageCode = ui->lineEdit_verify_code_2->text();
    const QString smsCode = ui->lineEdit_mobile_code->text();
    if (mobile.isEmpty()) {
        ui->label_information_2->setText(tr("please input mobilePhone number"));
        return;
    }
    if (imageCode.isEmpty()) {
        ui->label_information_2->setText(tr("please input image verify code"));
        return;
    }
    if (smsCode.isEmpty()) {
        ui->label_information_2->setText(tr("please input mobile dynamic code"));
        return;
    }

    startLoading();
    // This path writes no history entry and leaves the count of failed password sign-ins alone.
    m_worker->loginByDyCode(mobile, imageCode, smsCode, [this](bool ok, const QString &errorText) {
        qDebug() << "[KvLogin] ------12--------";
        if (ok)
            QTimer::singleShot(1000, this, &QDialog::accept);
        else
            ui->label_information_2->setText(shownError(errorText));
        ui->label_loading->hide();
    });
}

// Called through the worker's updateLoginUi signal. The SMS code and the typed picture code are
// dropped while the mobile number stays, so the user resumes at the picture.
void KvLoginPage::OnUpdateLoginUi()
{
    ui->label_information_2->setText(tr("动态码失效，请重新获取"));
    ui->lineEdit_mobile_code->clear();
    ui->lineEdit_verify_code_2->clear();
    // If the busy name is taken, no new picture comes; the one on show stays valid for the
    // comparison, because m_imageCode is unchanged too.
    RequestImageCode();
}
