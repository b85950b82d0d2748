// The sign-in dialog against the stand-in server: the account history and
// the sign-in choices, the password and the SMS-code sign-in, every message
// of the two tabs, and a picture of each mode for a person to look at.

#include "signin/kvencrypt.h"
#include "signin/kvloginpage.h"
#include "signin/kvloginpagefnc.h"

#include "core/kvcombobox.h"
#include "core/kvconfig.h"
#include "core/kvglobalconfig.h"
#include "core/kvlogolineedit.h"
#include "devserver/devserverfixture.h"
#include "service/tzhttpfnc.h"

#include "modalanswer.h"
#include "signintestsupport.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTranslator>

#include <memory>

// QTest keeps the values of its data columns as variants, so the type must be known to Qt's
// meta-type system before addColumn<DevFault>() and QFETCH can use it.
Q_DECLARE_METATYPE(DevFault)

using namespace SignInTest;

namespace {

const QString kTeacherMobile = QStringLiteral("13800000001");
// Secrets that cannot turn up in a log line by chance.
const QString kPassword = QStringLiteral("Orbel-Pa55word");
// Handed to the server by initTestCase(), so signing in with it succeeds and the log can be
// searched for it afterwards.
const QString kSmsCode = QStringLiteral("7788-sms");

// One entry of the account history as a test states it; storeHistory() turns the password into its
// stored form.
struct Account
{
    QString name;
    QString password; // as typed; empty: none remembered
};

// Puts a history and the two choices into the per-user settings, as an
// earlier run would have left them.
void storeHistory(const QList<Account> &accounts, bool remember = false, bool autoLogin = false)
{
    KvGlobalConfig *settings = KvGlobalConfig::instance();
    // The size is written up front and decides how many entries count. That is how
    // storeHistory({}) empties the history: the size becomes 0.
    settings->beginWriteArray(QStringLiteral("logins"), accounts.size());
    for (int i = 0; i < accounts.size(); ++i) {
        settings->setArrayIndex(i);
        settings->setValue(QStringLiteral("iconPath"), QString());
        settings->setValue(QStringLiteral("userName"), accounts.at(i).name);
        // Encoded together with the entry's own name, which KvDecrypt() needs again. An account
        // without a remembered password gets an empty text, not the encoding of an empty password,
        // which would still hold the prefix and the name.
        settings->setValue(QStringLiteral("password"),
                           accounts.at(i).password.isEmpty() ? QString()
                                                             : KvEncrypt(accounts.at(i).password, accounts.at(i).name));
        settings->setValue(QStringLiteral("Identity"), 0);
    }
    settings->endArray();
    // The two choices live under the same prefix as the array, for example logins/autoLogin, so
    // the array must be closed before the group is opened.
    settings->beginGroup(QStringLiteral("logins"));
    // 2 is a ticked box and 0 a cleared one. The password sign-in test expects the same two
    // numbers after the dialog has saved.
    settings->setValue(QStringLiteral("remenberPwd"), remember ? 2 : 0);
    settings->setValue(QStringLiteral("autoLogin"), autoLogin ? 2 : 0);
    settings->endGroup();
    settings->sync();
}

// Every message of the test process, to prove that no secret is logged.
QStringList g_messages;
// The handler that was active before recordMessage(). It gets every message passed on and is put
// back at the end.
QtMessageHandler g_previousHandler = nullptr;

// Keeps a copy and passes the message on. Passing it on is needed: QTest's own handler prints the
// log and matches the messages announced with QTest::ignoreMessage().
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_messages << message;
    g_previousHandler(type, context, message);
}

// One dialog and its widgets by object name.
class Page
{
public:
    // The spies need the finished dialog, so they are made after it and do not see signals sent
    // while it is being built. An automatic sign-in is still counted, because its reply arrives
    // later through the event loop.
    explicit Page(const QString &userName = QString())
        : dialog(std::make_unique<KvLoginPage>(userName))
        , accepted(dialog.get(), &QDialog::accepted)
        , rejected(dialog.get(), &QDialog::rejected)
    {}

    // Searches the whole dialog by object name and type. A child that was renamed or has another
    // type ends the run with its name, instead of giving a null pointer that crashes somewhere
    // later. Without a type argument any widget fits, which is enough to ask whether it is hidden
    // or enabled.
    template<typename T = QWidget>
    T *get(const char *name) const
    {
        T *child = dialog->findChild<T *>(QLatin1String(name));
        if (!child)
            qFatal("no child %s", name);
        return child;
    }

    KvComboBox *account() const { return get<KvComboBox>("comboBox_name"); }
    QLineEdit *password() const { return get<QLineEdit>("lineEditPass"); }
    // The message line of the password tab; mobileInfo() is the one of the SMS tab.
    QString info() const { return get<QLabel>("label_information")->text(); }
    QString mobileInfo() const { return get<QLabel>("label_information_2")->text(); }

    // Replaces the content by single key presses, so the dialog gets the same signals as from a
    // user. The events go straight to the widget, which need not be shown.
    void type(const char *field, const QString &text) const
    {
        auto *edit = get<QLineEdit>(field);
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // Types into the line edit inside the account box. The dialog sees each intermediate name, so
    // "bob" passes through "b" and "bo".
    void typeAccount(const QString &name) const
    {
        account()->lineEdit()->clear();
        QTest::keyClicks(account()->lineEdit(), name);
    }

    void click(const char *button) const { QTest::mouseClick(get<QPushButton>(button), Qt::LeftButton); }

    void showMobileTab() const { get<QTabWidget>("container")->setCurrentIndex(1); }

    // Must stay declared before the spies: members are built in the order of declaration, and the
    // spies connect to this dialog. They are also destroyed first.
    std::unique_ptr<KvLoginPage> dialog;
    QSignalSpy accepted;
    QSignalSpy rejected;
};

} // namespace

class TestKvLoginPage : public QObject
{
    Q_OBJECT

public slots:
    // Stands in for the browser.
    void openUrl(const QUrl &url) { m_opened << url; }

private:
    DevServerFixture m_server;
    // Filled by openUrl() and kept from test to test, so a test that reads it clears it first.
    QList<QUrl> m_opened;

    QString loginUuid() const { return KvConfig::instance()->getLoginUUID(); }
    // The code behind the picture, taken from the server's own data, where it is filed under the
    // identifier the client sent. The tests cannot read it off the picture, and every new picture
    // can change it.
    QString serverImageCode() { return m_server.data().imageCode(loginUuid()); }

    // A dialog whose picture code has arrived.
    std::unique_ptr<Page> openPage()
    {
        // Taken before the dialog is made, because its constructor already asks for the picture.
        const int before = m_server.http().hits(QStringLiteral("login/getimgcode"));
        auto page = std::make_unique<Page>();
        // Two conditions are needed. The hit shows only that the request reached the server; the
        // busy name becomes free once the reply has been dealt with. After 10 seconds there is
        // just a warning, and the test goes on to fail at its own checks.
        if (!QTest::qWaitFor(
                [&] {
                    return m_server.http().hits(QStringLiteral("login/getimgcode")) > before
                        && isFree(QStringLiteral("updateIamgeCode"));
                },
                10000))
            qWarning("the picture code did not arrive");
        return page;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.errorString()));
        QVERIFY(useSecrets(m_server.data(), kPassword, kSmsCode));
        m_server.pointClientAt();
        // Installed last, so messages from starting the server are not recorded.
        g_previousHandler = qInstallMessageHandler(recordMessage);
    }

    void cleanupTestCase()
    {
        // Put back first, so the output of the checks below is no longer recorded.
        qInstallMessageHandler(g_previousHandler);
        // An empty record would let the search below pass without having looked at anything.
        QVERIFY(!g_messages.isEmpty());
        // The stored form of the password is searched for as well, since KvDecrypt() turns it back
        // into the password. "bob-pass" covers both "bob-pass-1" and "bob-pass-2", because the
        // search looks for parts of a message.
        const QStringList secrets{kPassword,  KvEncrypt(kPassword, QStringLiteral("teacher")),
                                  kSmsCode,   "wrong-Pa55",
                                  "a-pass",   "b-pass",
                                  "bob-pass", "bad-sms-code"};
        for (const QString &message : qAsConst(g_messages)) {
            for (const QString &secret : secrets)
                QVERIFY2(!message.contains(secret), qPrintable(message));
        }
    }

    // Replies still on their way hold busy names that the next dialog needs.
    void cleanup()
    {
        // Waiting runs the event loop, which is what lets the late replies be handled here.
        QTRY_VERIFY(isFree(QStringLiteral("LoginRequest")) && isFree(QStringLiteral("loginByDyCode"))
                    && isFree(QStringLiteral("updateIamgeCode")));
    }

    void init()
    {
        m_server.resetHttp();
        // Repeated before each test, because the "server unreachable" row leaves the client
        // pointed at a closed port.
        m_server.pointClientAt();
        storeHistory({});
        storePreviousAccount();
    }

    void aFirstStartHasNoHistory();
    void theNameGivenNeedsAHistory_data();
    void theNameGivenNeedsAHistory();
    void aPasswordSignInPutsTheAccountFirst_data();
    void aPasswordSignInPutsTheAccountFirst();
    void theHistoryKeepsOneEntryAnAccount();
    void aTypedNameGetsItsOwnPassword();
    void automaticSignIn_data();
    void automaticSignIn();
    void aFailedSignInShowsWhy_data();
    void aFailedSignInShowsWhy();
    void theFourthFailureAsksForTheLocalCode();
    void anSmsSignInReachesAcceptance();
    void theCountdownFreesTheButtonAfterSixtyTwoTicks();
    void aFailedSmsRequestFreesTheButtonAtOnce();
    void noCountdownWhileThePictureCodeIsOnItsWay();
    void smsMessages_data();
    void smsMessages();
    void anSmsRefusalWithoutAMessageShowsItsCode();
    void anExpiredSmsCodeAsksForANewPicture();
    void thePictureCode();
    void aFailedPictureCodeShowsABox();
    void forgotOpensTheWebPage();
    void enterInAFieldPressesNoButton_data();
    void enterInAFieldPressesNoButton();
    void closingRejects();
    void aDialogGoneBeforeItsRepliesLeavesNothingBusy();
    void everyPlaceholderIsLightGrey();
    void theFormHasNoLookOfItsOwnBeyondItsStyle();
    void screenshots();
};

void TestKvLoginPage::aFirstStartHasNoHistory()
{
    auto page = openPage();
    QCOMPARE(page->account()->count(), 0);
    QCOMPARE(page->account()->currentText(), QString());
    QCOMPARE(page->password()->text(), QString());
    QVERIFY(!page->get<QCheckBox>("checkBoxRemember")->isChecked());
    QVERIFY(!page->get<QCheckBox>("checkBoxRemember_2")->isChecked());
    QCOMPARE(page->get<QTabWidget>("container")->currentIndex(), 0);
    // The local verification code belongs to repeated failures, so field and picture start hidden.
    QVERIFY(page->get<QWidget>("lineEdit_verify_code")->isHidden());
    QVERIFY(page->get<QWidget>("pushButton_verify_code")->isHidden());
    QVERIFY(page->get<QWidget>("label_loading")->isHidden());
    // Paths are counted exactly: the picture request to login/getimgcode does not count as a hit
    // on login.
    QCOMPARE(m_server.http().hits(QStringLiteral("login")), 0);
    // The picture code is asked for with the identifier of this process.
    QCOMPARE(loginUuid().size(), 36);
    // The identifier is also written to the configuration, and both places must agree. Its 36
    // characters are 32 hex digits and 4 hyphens.
    QCOMPARE(KvConfig::getString(QStringLiteral("LoginUUID"), QStringLiteral("loginUuid")), loginUuid());
    QCOMPARE(m_server.http().lastParams(QStringLiteral("login/getimgcode")),
             (QJsonObject{{QStringLiteral("imei"), loginUuid()}}));
    // The property "verify" tells whether a picture has arrived; aFailedPictureCodeShowsABox()
    // checks the opposite case.
    QVERIFY(page->get<QLabel>("label_verifyCode")->property("verify").toBool());
    QVERIFY(!page->get<QLabel>("label_verifyCode")->pixmap(Qt::ReturnByValue).isNull());
    // No button of the dialog is a default button that Enter would press.
    QTest::keyClick(page->account()->lineEdit(), Qt::Key_Return);
    // The key press left the dialog open: it was neither accepted nor rejected.
    QCOMPARE(page->accepted.count() + page->rejected.count(), 0);

    // A second dialog while the first still exists. Whether or not the identifier is renewed,
    // memory and configuration must hold the same one.
    Page second;
    QCOMPARE(loginUuid().size(), 36);
    QCOMPARE(KvConfig::getString(QStringLiteral("LoginUUID"), QStringLiteral("loginUuid")), loginUuid());
}

// The name the dialog is made with goes into the account box over a history;
// without one it is not used.
// clang-format off
void TestKvLoginPage::theNameGivenNeedsAHistory_data()
{
    QTest::addColumn<bool>("history");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no history") << false << "";
    QTest::newRow("a history") << true << "bob";
}
// clang-format on

void TestKvLoginPage::theNameGivenNeedsAHistory()
{
    QFETCH(bool, history);
    if (history)
        storeHistory({{QStringLiteral("alice"), QStringLiteral("a-pass")}});
    Page page(QStringLiteral("bob"));
    QTEST(page.account()->currentText(), "shown");
    // GetUserName() follows the account box, so a name that was not used is not reported either.
    QTEST(page.dialog->GetUserName(), "shown");
    // "bob" is not in the history, so the password of "alice" must not be left standing beside his
    // name.
    QCOMPARE(page.password()->text(), QString());
    // This dialog was not made by openPage(), so its picture reply is awaited here, while the
    // dialog still exists.
    QTRY_VERIFY(isFree(QStringLiteral("updateIamgeCode")));
}

// clang-format off
void TestKvLoginPage::aPasswordSignInPutsTheAccountFirst_data()
{
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("pressEnter");
    QTest::newRow("remembered, by the button") << true << false;
    QTest::newRow("not remembered, by Enter") << false << true;
}
// clang-format on

void TestKvLoginPage::aPasswordSignInPutsTheAccountFirst()
{
    QFETCH(bool, remember);
    QFETCH(bool, pressEnter);

    // The account that will sign in stands second and has another password, so both the move to
    // the front and the replaced password can be seen.
    storeHistory(
        {{QStringLiteral("alice"), QStringLiteral("a-pass")}, {QStringLiteral("teacher"), QStringLiteral("old")}},
        true);
    auto page = openPage();
    QCOMPARE(page->account()->currentText(), QStringLiteral("alice"));
    QCOMPARE(page->password()->text(), QStringLiteral("a-pass"));
    QVERIFY(page->get<QCheckBox>("checkBoxRemember")->isChecked());

    // Choosing another entry brings that entry's password with it.
    page->account()->setCurrentIndex(1);
    QCOMPARE(page->password()->text(), QStringLiteral("old"));
    page->type("lineEditPass", kPassword);
    page->get<QCheckBox>("checkBoxRemember")->setChecked(remember);
    if (pressEnter)
        QTest::keyClick(page->password(), Qt::Key_Return);
    else
        page->click("pushButtonLogin");
    // Checked before the event loop runs again: the form must be locked by the click itself, so
    // that a second click cannot send another request.
    QVERIFY(!page->get<QWidget>("pushButtonLogin")->isEnabled());
    QVERIFY(!page->password()->isEnabled());
    QVERIFY(!page->get<QWidget>("label_loading")->isHidden());

    QTRY_COMPARE_WITH_TIMEOUT(page->accepted.count(), 1, 10000);
    QCOMPARE(page->dialog->result(), int(QDialog::Accepted));
    QCOMPARE(page->dialog->GetUserName(), QStringLiteral("teacher"));
    QVERIFY(page->get<QWidget>("label_loading")->isHidden());
    // Compares the whole object, so a parameter too many fails as well as one missing.
    QCOMPARE(m_server.http().lastParams(QStringLiteral("login")),
             (QJsonObject{{"name", "teacher"}, {"password", kPassword}, {"streamInfo", "yes"}}));
    QCOMPARE(KvConfig::getString(QStringLiteral("UserData"), QStringLiteral("token")),
             m_server.data().teacher().value(QStringLiteral("token")).toString());

    QStringList passwords;
    QCOMPARE(historyOnDisk(&passwords), QStringList({"teacher", "alice"}));
    // When the password is not to be remembered, the old stored one must go too: "teacher" keeps
    // his place in the history with an empty password.
    QCOMPARE(passwords.at(0), remember ? KvEncrypt(kPassword, QStringLiteral("teacher")) : QString());
    // The other account keeps its password even when the box was cleared for this sign-in.
    QCOMPARE(passwords.at(1), KvEncrypt(QStringLiteral("a-pass"), QStringLiteral("alice")));
    QCOMPARE(
        QSettings(KvGlobalConfig::instance()->fileName(), QSettings::NativeFormat).value("logins/remenberPwd").toInt(),
        remember ? 2 : 0);
    // It holds passwords: readable by the user alone.
    const QFileDevice::Permissions mode = QFileInfo(KvGlobalConfig::instance()->fileName()).permissions();
    // The owner needs both rights, or the next start could neither read nor save the history. The
    // mask below then asks for no right at all for group and others.
    QVERIFY(mode.testFlag(QFileDevice::ReadOwner) && mode.testFlag(QFileDevice::WriteOwner));
    QCOMPARE(
        mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
        QFileDevice::Permissions());

    // The next start shows it first, with its password when remembered.
    auto next = openPage();
    QCOMPARE(next->account()->itemText(0), QStringLiteral("teacher"));
    QCOMPARE(next->password()->text(), remember ? kPassword : QString());
}

void TestKvLoginPage::theHistoryKeepsOneEntryAnAccount()
{
    // The same name twice, with different passwords, around the account that will sign in.
    storeHistory({{QStringLiteral("bob"), QStringLiteral("bob-pass-1")},
                  {QStringLiteral("teacher"), QString()},
                  {QStringLiteral("bob"), QStringLiteral("bob-pass-2")}});
    auto page = openPage();
    // Loading shows the entries as they are stored; the duplicate goes when a successful sign-in
    // writes the history anew.
    QCOMPARE(page->account()->count(), 3);
    page->typeAccount(QStringLiteral("teacher"));
    page->type("lineEditPass", kPassword);
    page->click("pushButtonLogin");
    QTRY_COMPARE_WITH_TIMEOUT(page->accepted.count(), 1, 10000);
    QStringList passwords;
    QCOMPARE(historyOnDisk(&passwords), QStringList({"teacher", "bob"}));
    // Of the two entries for "bob" the first is kept, with its own password.
    QCOMPARE(passwords.at(1), KvEncrypt(QStringLiteral("bob-pass-1"), QStringLiteral("bob")));
}

void TestKvLoginPage::aTypedNameGetsItsOwnPassword()
{
    storeHistory(
        {{QStringLiteral("alice"), QStringLiteral("a-pass")}, {QStringLiteral("bob"), QStringLiteral("b-pass")}});
    auto page = openPage();
    QCOMPARE(page->password()->text(), QStringLiteral("a-pass"));
    // The beginning of a known name is not enough: "bo" must leave the password empty, although
    // "bob" is in the history.
    page->typeAccount(QStringLiteral("bo"));
    QCOMPARE(page->password()->text(), QString());
    // The one missing letter completes the name, and at that moment the password of "bob" appears.
    QTest::keyClick(page->account()->lineEdit(), Qt::Key_B);
    QCOMPARE(page->account()->currentText(), QStringLiteral("bob"));
    QCOMPARE(page->password()->text(), QStringLiteral("b-pass"));
    // Moving on to an unknown name takes the password away again, so it cannot be sent for another
    // account.
    page->typeAccount(QStringLiteral("carol"));
    QCOMPARE(page->password()->text(), QString());
}

// clang-format off
void TestKvLoginPage::automaticSignIn_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("signsIn");
    QTest::newRow("password remembered") << kPassword << true;
    QTest::newRow("no password remembered") << "" << false;
}
// clang-format on

void TestKvLoginPage::automaticSignIn()
{
    QFETCH(QString, remembered);
    QFETCH(bool, signsIn);

    // Automatic sign-in is switched on in both rows; only the remembered password differs.
    storeHistory({{QStringLiteral("teacher"), remembered}}, !remembered.isEmpty(), true);
    // Made directly, because openPage() runs the event loop and the sign-in could be finished
    // before the first check.
    Page page;
    // Sent while the dialog is built, before it is shown.
    QCOMPARE(page.info(), signsIn ? QString() : QStringLiteral("Please complete username and password"));
    if (signsIn) {
        QTRY_COMPARE_WITH_TIMEOUT(page.accepted.count(), 1, 10000);
        QCOMPARE(m_server.http().hits(QStringLiteral("login")), 1);
    } else {
        // Waits for the picture reply first, so that a sign-in sent by mistake would have had time
        // to show up in the hit count.
        QTRY_VERIFY(isFree(QStringLiteral("updateIamgeCode")));
        QCOMPARE(m_server.http().hits(QStringLiteral("login")), 0);
        QCOMPARE(page.accepted.count(), 0);
    }
    // The second box is the choice of automatic sign-in, and it stays ticked even when there was
    // nothing to sign in with.
    QVERIFY(page.get<QCheckBox>("checkBoxRemember_2")->isChecked());
}

// clang-format off
void TestKvLoginPage::aFailedSignInShowsWhy_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    // Tells whether the fault is put on the login path; where it is false, the fault column is a
    // mere placeholder.
    QTest::addColumn<bool>("injected");
    QTest::addColumn<DevFault>("fault");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty password") << "teacher" << "" << false << DevFault()
                                    << "Please complete username and password";
    QTest::newRow("wrong password") << "teacher" << "wrong-Pa55" << false << DevFault() << "用户名或密码错误";
    QTest::newRow("not a teacher") << "student" << kPassword << false << DevFault() << KvLoginPageFnc::notTeacherText();
    QJsonParseError parseError;
    // Parses the same broken body here to get Qt's own error text, so the expected message does
    // not depend on the wording of the Qt version in use.
    QJsonDocument::fromJson(DevFault::notJson().body, &parseError);
    QTest::newRow("malformed reply") << "teacher" << kPassword << true << DevFault::notJson() << parseError.errorString();
    // The server's text is not shown as it is: this handshake error is replaced by a hint about
    // DNS.
    QTest::newRow("failed handshake") << "teacher" << kPassword << true
                                      << DevFault::appError(1, QStringLiteral("SSL握手失败"))
                                      << "网络DNS被劫持，请修改DNS,点击查看帮助";
    // Has no fault of its own; the test recognises the row by its name and moves the client to a
    // closed port.
    QTest::newRow("server unreachable") << "teacher" << kPassword << false << DevFault() << "Connection refused";
}
// clang-format on

void TestKvLoginPage::aFailedSignInShowsWhy()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(bool, injected);
    QFETCH(DevFault, fault);
    QFETCH(QString, message);

    // The history holds another account than those that fail, so a failed name added to it would
    // show.
    storeHistory({{QStringLiteral("alice"), QStringLiteral("a-pass")}}, true);
    const QVariantMap before = storedAccount();
    auto page = openPage();
    if (injected)
        m_server.http().injectFault(QStringLiteral("login"), fault, -1);
    // Listening without a port number makes the system pick a free one; after closing, nothing
    // answers there and the connection is refused. This has to happen after openPage(), or the
    // request for the picture would go to the dead port too.
    if (QTest::currentDataTag() == QLatin1String("server unreachable")) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        KvConfig::setString(QStringLiteral("HttpUrl"), QStringLiteral("http"),
                            QStringLiteral("http://127.0.0.1:%1/").arg(port));
    }
    page->typeAccount(account);
    page->type("lineEditPass", password);
    page->click("pushButtonLogin");
    QTRY_VERIFY_WITH_TIMEOUT(!page->info().isEmpty(), 10000);
    // Looks for a part without regard to case, because the shown text may say more than the
    // expected words.
    QVERIFY2(page->info().contains(message, Qt::CaseInsensitive), qPrintable(page->info()));
    // After any failure the form must be usable again, or the user could not try a second time.
    QVERIFY(page->get<QWidget>("pushButtonLogin")->isEnabled());
    QVERIFY(page->account()->isEnabled());
    QVERIFY(page->password()->isEnabled());
    QVERIFY(page->get<QWidget>("label_loading")->isHidden());
    QCOMPARE(page->accepted.count(), 0);
    QCOMPARE(historyOnDisk(), QStringList({"alice"}));
    // A refused non-teacher's record is stored all the same.
    if (message == KvLoginPageFnc::notTeacherText())
        QCOMPARE(KvConfig::getString(QStringLiteral("UserData"), QStringLiteral("name")), account);
    else
        QCOMPARE(storedAccount(), before);
}

void TestKvLoginPage::theFourthFailureAsksForTheLocalCode()
{
    // A success first, which starts the process's count of failures afresh.
    auto page = openPage();
    // The count of failures outlives a dialog, so failures from earlier tests would otherwise make
    // the code appear too soon.
    page->typeAccount(QStringLiteral("teacher"));
    page->type("lineEditPass", kPassword);
    page->click("pushButtonLogin");
    QTRY_COMPARE_WITH_TIMEOUT(page->accepted.count(), 1, 10000);

    // The new dialog is built before the old one is deleted, and it starts with the count at zero.
    page = openPage();
    page->typeAccount(QStringLiteral("teacher"));
    auto *code = page->get<QLineEdit>("lineEdit_verify_code");
    auto *picture = page->get<QPushButton>("pushButton_verify_code");
    // The successful sign-in was hit 1, so failure n is hit n + 1 and the fourth failure is hit 5.
    // The button is enabled again once the reply has been handled, and only then is it time to
    // look whether the code has appeared: hidden after failures 1 to 3, shown after 4.
    for (int failure = 1; failure <= 4; ++failure) {
        page->type("lineEditPass", QStringLiteral("wrong"));
        page->click("pushButtonLogin");
        QTRY_COMPARE(m_server.http().hits(QStringLiteral("login")), failure + 1);
        QTRY_VERIFY(page->get<QWidget>("pushButtonLogin")->isEnabled());
        QCOMPARE(picture->isHidden(), failure < 4);
        QCOMPARE(code->isHidden(), failure < 4);
    }
    // The button carries the text of its picture in this property, which lets the test type it. It
    // is read again for the right entry below, since a refused one may have led to a new code.
    const QString local = picture->property("VerficationCode").toString();
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-Z]{5}$")).match(local).hasMatch());
    QVERIFY(!picture->icon().isNull());

    // A wrong local code sends nothing.
    page->type("lineEditPass", kPassword);
    // Question marks are not among the characters of a code, so this entry can never match by
    // chance.
    page->type("lineEdit_verify_code", QStringLiteral("?????"));
    page->click("pushButtonLogin");
    // Checked without waiting: the comparison is made in the dialog, before any request.
    QCOMPARE(page->info(), QStringLiteral("Verfication code error"));
    QVERIFY(isFree(QStringLiteral("LoginRequest")));
    QCOMPARE(m_server.http().hits(QStringLiteral("login")), 5);

    // The right one, in any case, lets the request go.
    page->type("lineEdit_verify_code", picture->property("VerficationCode").toString().toLower());
    // Enter in the code field signs nobody in; only the password field's does.
    QTest::keyClick(code, Qt::Key_Return);
    QVERIFY(isFree(QStringLiteral("LoginRequest")));
    QCOMPARE(m_server.http().hits(QStringLiteral("login")), 5);
    page->click("pushButtonLogin");
    QTRY_COMPARE_WITH_TIMEOUT(page->accepted.count(), 1, 10000);
    // A success does not hide the code again in the dialog that is already open.
    QVERIFY(!picture->isHidden());
}

void TestKvLoginPage::anSmsSignInReachesAcceptance()
{
    // An account in the history that has nothing to do with the mobile number, to show that an SMS
    // sign-in leaves it alone.
    storeHistory({{QStringLiteral("alice"), QStringLiteral("a-pass")}});
    auto page = openPage();
    page->showMobileTab();
    page->type("lineEdit_telephone", kTeacherMobile);
    // Typed in another case, the picture code still counts.
    page->type("lineEdit_verify_code_2", serverImageCode().toUpper());
    // Enter in this field only compares the typed code with the picture's. A right one leaves the
    // message empty; thePictureCode() covers a wrong one.
    QTest::keyClick(page->get<QLineEdit>("lineEdit_verify_code_2"), Qt::Key_Return);
    QCOMPARE(page->mobileInfo(), QString());

    page->click("Btn_getMobileCode");
    QTRY_COMPARE(page->mobileInfo(), QStringLiteral("动态码已发送到您的手机"));
    // The code is sent as typed, in upper case, and the server accepts it.
    QCOMPARE(m_server.http().lastParams(QStringLiteral("login/sendcode")),
             (QJsonObject{{"imgCode", serverImageCode().toUpper()}, {"mobile", kTeacherMobile}}));

    page->type("lineEdit_mobile_code", m_server.data().smsCode(kTeacherMobile));
    page->click("Btn_login");
    QVERIFY(!page->get<QWidget>("label_loading")->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(page->accepted.count(), 1, 10000);
    QCOMPARE(KvConfig::getString(QStringLiteral("UserData"), QStringLiteral("mobile")), kTeacherMobile);
    QCOMPARE(KvConfig::getString(QStringLiteral("UserData"), QStringLiteral("name")), QStringLiteral("teacher"));
    // The history is for password sign-ins only.
    QCOMPARE(historyOnDisk(), QStringList({"alice"}));
    // The name comes from the account box of the password tab, not from the account that has just
    // signed in.
    QCOMPARE(page->dialog->GetUserName(), QStringLiteral("alice"));
}

void TestKvLoginPage::theCountdownFreesTheButtonAfterSixtyTwoTicks()
{
    auto page = openPage();
    page->showMobileTab();
    page->type("lineEdit_telephone", kTeacherMobile);
    page->type("lineEdit_verify_code_2", serverImageCode());
    auto *button = page->get<QPushButton>("Btn_getMobileCode");
    // Starts the countdown. The test never runs the event loop until all ticks are done, so the
    // dialog cannot add a tick of its own.
    page->click("Btn_getMobileCode");
    // Until the first tick the button keeps its text.
    QCOMPARE(button->text(), QStringLiteral(" get code"));
    QVERIFY(button->isEnabled());

    // Calls the dialog's tick slot by name. In the same thread this is a direct call, so its
    // effect can be checked on the next line and the test need not wait a minute.
    const auto tick = [&] { QMetaObject::invokeMethod(page->dialog.get(), "onSendVerifyCode"); };
    tick();
    QCOMPARE(button->text(), QStringLiteral("Resend(60s)"));
    QVERIFY(!button->isEnabled());
    // The first tick showed 60, the next 60 count down to 0, and the one after them frees the
    // button: 1 + 60 + 1 = 62 ticks.
    for (int i = 0; i < 60; ++i)
        tick();
    QCOMPARE(button->text(), QStringLiteral("Resend(0s)"));
    QVERIFY(!button->isEnabled());
    tick();
    QCOMPARE(button->text(), QStringLiteral("Get mobilephone code"));
    QVERIFY(button->isEnabled());

    // The next countdown starts again from 60.
    QTRY_VERIFY(isFree(QStringLiteral("updateIamgeCode")));
    page->click("Btn_getMobileCode");
    tick();
    QCOMPARE(button->text(), QStringLiteral("Resend(60s)"));
}

void TestKvLoginPage::aFailedSmsRequestFreesTheButtonAtOnce()
{
    auto page = openPage();
    page->showMobileTab();
    page->type("lineEdit_telephone", kTeacherMobile);
    page->type("lineEdit_verify_code_2", serverImageCode());
    m_server.http().injectFault(QStringLiteral("login/sendcode"), DevFault::httpStatus(500), -1);
    auto *button = page->get<QPushButton>("Btn_getMobileCode");
    page->click("Btn_getMobileCode");
    // One tick locks the button first. Without it the button would still be enabled from the
    // start, and the wait below would prove nothing.
    QMetaObject::invokeMethod(page->dialog.get(), "onSendVerifyCode");
    QVERIFY(!button->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
    // The text is that of a finished countdown, not the one the button starts with.
    QCOMPARE(button->text(), QStringLiteral("Get mobilephone code"));
    QVERIFY(!page->mobileInfo().isEmpty());
}

// The SMS code is asked for under the picture code's busy name: while a
// picture is on its way the click sends nothing, counts nothing down and
// says why. Once the picture is in, the click sends and counts down.
void TestKvLoginPage::noCountdownWhileThePictureCodeIsOnItsWay()
{
    auto page = openPage();
    page->showMobileTab();
    page->type("lineEdit_telephone", kTeacherMobile);
    page->type("lineEdit_verify_code_2", serverImageCode());
    auto *button = page->get<QPushButton>("Btn_getMobileCode");
    // Keeps the new picture on its way for half a second, long enough for the click on the SMS
    // button to fall into that time.
    m_server.http().injectFault(QStringLiteral("login/getimgcode"), DevFault::delay(500));
    QTest::mouseClick(page->get<QLabel>("label_verifyCode"), Qt::LeftButton);
    QVERIFY(!isFree(QStringLiteral("updateIamgeCode")));
    // Must be announced before the click. The test fails if the message does not come, so this
    // also proves that the click met the busy name.
    QTest::ignoreMessage(QtDebugMsg, "------updateIamgeCode LockIfUnlocked--------");
    page->click("Btn_getMobileCode");
    QTRY_VERIFY(isFree(QStringLiteral("updateIamgeCode")));
    // A countdown started by the click would have shown its first second by now.
    QVERIFY2(!QTest::qWaitFor([button] { return !button->isEnabled(); }, 1500), qPrintable(button->text()));
    QCOMPARE(button->text(), QStringLiteral(" get code"));
    QCOMPARE(page->mobileInfo(), QStringLiteral("the last request is still running, please try again later"));
    QCOMPARE(m_server.http().hits(QStringLiteral("login/sendcode")), 0);

    // Read again, because the picture asked for above can have brought another code.
    page->type("lineEdit_verify_code_2", serverImageCode());
    page->click("Btn_getMobileCode");
    QTRY_COMPARE(page->mobileInfo(), QStringLiteral("动态码已发送到您的手机"));
    QCOMPARE(m_server.http().hits(QStringLiteral("login/sendcode")), 1);
    QMetaObject::invokeMethod(page->dialog.get(), "onSendVerifyCode");
    QCOMPARE(button->text(), QStringLiteral("Resend(60s)"));
}

// clang-format off
void TestKvLoginPage::smsMessages_data()
{
    QTest::addColumn<QString>("mobile");
    // The real code is not known when the rows are made, so the star is replaced in the test once
    // the picture has arrived.
    QTest::addColumn<QString>("imageCode"); // "*": the one the server sent
    QTest::addColumn<QString>("smsCode");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");

    // A row names the button to press; the fields left empty decide which message comes first.
    QTest::newRow("code: no mobile") << "" << "*" << "" << "Btn_getMobileCode" << "please input mobilePhone number";
    QTest::newRow("code: no picture code") << kTeacherMobile << "" << "" << "Btn_getMobileCode"
                                           << "please input image verify code";
    QTest::newRow("code: refused") << "13900000000" << "*" << "" << "Btn_getMobileCode" << "手机号未注册";
    QTest::newRow("sign-in: no mobile") << "" << "*" << kSmsCode << "Btn_login" << "please input mobilePhone number";
    QTest::newRow("sign-in: no picture code") << kTeacherMobile << "" << kSmsCode << "Btn_login"
                                              << "please input image verify code";
    QTest::newRow("sign-in: no SMS code") << kTeacherMobile << "*" << "" << "Btn_login"
                                          << "please input mobile dynamic code";
    QTest::newRow("sign-in: wrong SMS code") << kTeacherMobile << "*" << "bad-sms-code" << "Btn_login" << "验证码错误";
    QTest::newRow("sign-in: not a teacher") << "13800000002" << "*" << kSmsCode << "Btn_login"
                                            << KvLoginPageFnc::notTeacherText();
}
// clang-format on

void TestKvLoginPage::smsMessages()
{
    QFETCH(QString, mobile);
    QFETCH(QString, imageCode);
    QFETCH(QString, smsCode);
    QFETCH(QString, button);
    QFETCH(QString, message);

    // The account that is no teacher needs a code on the server before it can be refused for that
    // reason. It is requested directly from the server's data, past the dialog, and does no harm
    // in the other rows.
    m_server.data().sendSmsCode(QStringLiteral("13800000002"));
    const QVariantMap before = storedAccount();
    auto page = openPage();
    page->showMobileTab();
    page->type("lineEdit_telephone", mobile);
    page->type("lineEdit_verify_code_2", imageCode == QLatin1String("*") ? serverImageCode() : imageCode);
    page->type("lineEdit_mobile_code", smsCode);
    // The temporary char pointer lives until the end of this statement, which is as long as
    // click() needs it.
    page->click(qPrintable(button));
    // Messages about empty fields are there at once, those from the server after a reply; waiting
    // covers both.
    QTRY_COMPARE(page->mobileInfo(), message);
    QCOMPARE(page->accepted.count(), 0);
    // A refused non-teacher's record is stored all the same.
    if (message == KvLoginPageFnc::notTeacherText())
        QCOMPARE(KvConfig::getString(QStringLiteral("UserData"), QStringLiteral("mobile")), mobile);
    else
        QCOMPARE(storedAccount(), before);
}

// A refusal whose message is empty says its code instead of nothing.
void TestKvLoginPage::anSmsRefusalWithoutAMessageShowsItsCode()
{
    auto page = openPage();
    page->showMobileTab();
    page->type("lineEdit_telephone", kTeacherMobile);
    page->type("lineEdit_verify_code_2", serverImageCode());
    // The outer code 0 reports the call as done, while the inner result refuses with 1066 and an
    // empty text. The number is then all the dialog has to show.
    m_server.http().injectFault(QStringLiteral("login/sendcode"),
                                DevFault::rawBody(R"({"code":0,"errMsg":"","result":{"code":1066,"errMsg":""}})"));
    page->click("Btn_getMobileCode");
    QTRY_COMPARE(page->mobileInfo(), QStringLiteral("1066"));
}

void TestKvLoginPage::anExpiredSmsCodeAsksForANewPicture()
{
    auto page = openPage();
    page->showMobileTab();
    page->type("lineEdit_telephone", kTeacherMobile);
    page->type("lineEdit_verify_code_2", serverImageCode());
    // The server's data holds a code that it answers as expired.
    page->type("lineEdit_mobile_code", m_server.data().text(QStringLiteral("expiredSmsCode")));
    // Counted just before signing in, so that exactly one further picture can be asked for below.
    const int pictures = m_server.http().hits(QStringLiteral("login/getimgcode"));
    const QVariantMap before = storedAccount();
    // Enter in the SMS code field sends nothing; the button does.
    QTest::keyClick(page->get<QLineEdit>("lineEdit_mobile_code"), Qt::Key_Return);
    QVERIFY(isFree(QStringLiteral("loginByDyCode")));
    QVERIFY(page->get<QWidget>("label_loading")->isHidden());
    page->click("Btn_login");
    QTRY_COMPARE(page->mobileInfo(), QStringLiteral("动态码失效，请重新获取"));
    // Both codes are used up: the old SMS code and the picture code that went with it must be
    // entered anew.
    QCOMPARE(page->get<QLineEdit>("lineEdit_mobile_code")->text(), QString());
    QCOMPARE(page->get<QLineEdit>("lineEdit_verify_code_2")->text(), QString());
    QTRY_COMPARE(m_server.http().hits(QStringLiteral("login/getimgcode")), pictures + 1);
    QVERIFY(page->get<QWidget>("label_loading")->isHidden());
    QCOMPARE(page->accepted.count(), 0);
    QCOMPARE(storedAccount(), before);
}

void TestKvLoginPage::thePictureCode()
{
    auto page = openPage();
    page->showMobileTab();
    auto *picture = page->get<QLabel>("label_verifyCode");
    const QString imageCodes = QStringLiteral("login/getimgcode");
    // The one request made when the dialog opened; the counts below build on it.
    QCOMPARE(m_server.http().hits(imageCodes), 1);

    // A click without a mobile number asks for one and sends nothing.
    QTest::mouseClick(picture, Qt::LeftButton);
    QCOMPARE(page->mobileInfo(), QStringLiteral("please input mobilePhone number"));
    page->type("lineEdit_telephone", kTeacherMobile);
    // The other mouse button does nothing: the old message stays, although a number is there by
    // now.
    QTest::mouseClick(picture, Qt::RightButton);
    QCOMPARE(page->mobileInfo(), QStringLiteral("please input mobilePhone number"));

    // With one, a click draws a new code; a click while it is on its way only logs.
    m_server.http().injectFault(imageCodes, DevFault::delay(300));
    QTest::mouseClick(picture, Qt::LeftButton);
    // The accepted click also takes away the earlier message.
    QCOMPARE(page->mobileInfo(), QString());
    QTest::ignoreMessage(QtDebugMsg, "------updateIamgeCode LockIfUnlocked--------");
    QTest::mouseClick(picture, Qt::LeftButton);
    QTRY_VERIFY(isFree(QStringLiteral("updateIamgeCode")));
    // One hit from opening and one from the first click; the click during the delay added none.
    QCOMPARE(m_server.http().hits(imageCodes), 2);

    // A typed code that differs is cleared and a new picture is asked for.
    page->type("lineEdit_verify_code_2", QStringLiteral("nope"));
    QTest::keyClick(page->get<QLineEdit>("lineEdit_verify_code_2"), Qt::Key_Return);
    QCOMPARE(page->mobileInfo(), QStringLiteral("image code error"));
    // The field is emptied, because the new picture makes the old entry worthless.
    QCOMPARE(page->get<QLineEdit>("lineEdit_verify_code_2")->text(), QString());
    QTRY_COMPARE(m_server.http().hits(imageCodes), 3);
}

void TestKvLoginPage::aFailedPictureCodeShowsABox()
{
    // Set before the dialog is made, since its constructor sends the request.
    m_server.http().injectFault(QStringLiteral("login/getimgcode"), DevFault::httpStatus(503), -1);
    QString title;
    // Arranged in advance, because a modal box keeps its caller waiting until it is closed. The
    // answer notes the title and presses OK, which lets the test go on.
    ModalAnswer::next(
        [&title](QWidget *box) {
            title = box->findChild<QLabel *>(QStringLiteral("label_Title"))->text();
            ModalAnswer::click(box, QStringLiteral("pushButton_OK"));
        },
        15000);
    Page page;
    QTRY_COMPARE_WITH_TIMEOUT(title, QStringLiteral("错误"), 15000);
    QTRY_VERIFY(isFree(QStringLiteral("updateIamgeCode")));
    // No picture has arrived, so none may be marked as valid.
    QCOMPARE(page.get<QLabel>("label_verifyCode")->property("verify").toBool(), false);
    QCOMPARE(page.accepted.count() + page.rejected.count(), 0);
}

void TestKvLoginPage::forgotOpensTheWebPage()
{
    m_opened.clear();
    // Sends https addresses to openUrl() so that no browser starts. The handler is removed before
    // the checks, so a failing check cannot leave it in place.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    auto page = openPage();
    page->click("pushButton_forget");
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(m_opened, QList<QUrl>({QUrl(KvLoginPage::forgottenPasswordUrl())}));
    QCOMPARE(page->accepted.count() + page->rejected.count(), 0);
}

// On the shown dialog, where a dialog picks its default button, Enter in a
// field other than the password presses nothing: it neither closes the
// dialog nor sends a request.
// clang-format off
void TestKvLoginPage::enterInAFieldPressesNoButton_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("field");
    QTest::newRow("account") << 0 << "comboBox_name";
    QTest::newRow("local code") << 0 << "lineEdit_verify_code";
    QTest::newRow("mobile") << 1 << "lineEdit_telephone";
    QTest::newRow("SMS code") << 1 << "lineEdit_mobile_code";
}
// clang-format on

void TestKvLoginPage::enterInAFieldPressesNoButton()
{
    QFETCH(int, tab);
    QFETCH(QString, field);
    // With account and password filled in, a sign-in button pressed by Enter would really send a
    // request and be noticed.
    storeHistory({{QStringLiteral("teacher"), kPassword}}, true);
    auto page = openPage();
    page->get<QTabWidget>("container")->setCurrentIndex(tab);
    page->type("lineEdit_telephone", kTeacherMobile);
    page->type("lineEdit_mobile_code", kSmsCode);
    // Hidden until the fourth failure; shown here by hand so that it can take the focus.
    page->get<QWidget>("lineEdit_verify_code")->show();
    page->dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(page->dialog.get()));
    QLineEdit *edit = field == QLatin1String("comboBox_name") ? page->account()->lineEdit()
                                                              : page->get<QLineEdit>(qPrintable(field));
    edit->setFocus();
    // A name the box does not hold yet.
    if (edit == page->account()->lineEdit())
        page->typeAccount(QStringLiteral("carol"));
    // The sum of both kinds of request that a button on either tab could send.
    const auto requests = [this] {
        return m_server.http().hits(QStringLiteral("login")) + m_server.http().hits(QStringLiteral("login/sendcode"));
    };
    const int before = requests();
    QTest::keyClick(edit, Qt::Key_Return);
    // Handles events that the key press may have posted, before anything is counted.
    QCoreApplication::processEvents();
    QCOMPARE(page->accepted.count() + page->rejected.count(), 0);
    QVERIFY(page->dialog->isVisible());
    QCOMPARE(requests(), before);
    // An editable combo box adds the typed text to its list on Enter by default; "carol" must not
    // get into the history that way.
    QCOMPARE(page->account()->count(), 1);
    for (QPushButton *button : page->dialog->findChildren<QPushButton *>())
        QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
}

void TestKvLoginPage::closingRejects()
{
    auto page = openPage();
    page->click("btnMenu_Close");
    QCOMPARE(page->rejected.count(), 1);

    // As the window manager closes it, or Escape.
    page = openPage();
    page->dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(page->dialog.get()));
    // Closing a dialog counts as a rejection only while it is visible, which is why it is shown
    // first.
    QVERIFY(page->dialog->close());
    QCOMPARE(page->rejected.count(), 1);
    page = openPage();
    page->dialog->show();
    // The password field does not use Escape, so the key travels up to the dialog, which rejects.
    QTest::keyClick(page->password(), Qt::Key_Escape);
    QCOMPARE(page->rejected.count(), 1);
    QCOMPARE(page->accepted.count(), 0);
}

void TestKvLoginPage::aDialogGoneBeforeItsRepliesLeavesNothingBusy()
{
    auto page = openPage();
    // Both replies are held back for 300 ms, so they are still on their way when the dialog is
    // deleted.
    m_server.http().injectFault(QStringLiteral("login"), DevFault::delay(300));
    m_server.http().injectFault(QStringLiteral("login/getimgcode"), DevFault::delay(300));
    page->typeAccount(QStringLiteral("teacher"));
    page->type("lineEditPass", kPassword);
    page->click("pushButtonLogin");
    // No mobile number has been typed yet, so this click sends nothing.
    QTest::mouseClick(page->get<QWidget>("Btn_getMobileCode"), Qt::LeftButton);
    page->type("lineEdit_telephone", kTeacherMobile);
    QTest::mouseClick(page->get<QLabel>("label_verifyCode"), Qt::LeftButton);
    // Deletes the dialog with a sign-in and a picture request running. Their busy names must be
    // freed even though nobody is left to show the result.
    page.reset();
    QTRY_VERIFY(isFree(QStringLiteral("LoginRequest")) && isFree(QStringLiteral("updateIamgeCode")));
    QCOMPARE(m_server.http().hits(QStringLiteral("login")), 1);

    // A name still held would block this new sign-in, so its success is the real proof.
    page = openPage();
    page->typeAccount(QStringLiteral("teacher"));
    page->type("lineEditPass", kPassword);
    page->click("pushButtonLogin");
    QTRY_COMPARE_WITH_TIMEOUT(page->accepted.count(), 1, 10000);
}

// Every mode of the dialog, as a user sees it with the Chinese translation.
// Every field's placeholder is drawn light grey, as the account box's is:
// drawn in the typed text's dark grey, "请输入密码" read as if something had
// been typed.
void TestKvLoginPage::everyPlaceholderIsLightGrey()
{
    auto page = openPage();
    page->dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(page->dialog.get()));
    auto *tabs = page->get<QTabWidget>("container");
    // Each field with the index of its tab, because a field must be on the visible page to be
    // drawn as the user sees it.
    const QList<QPair<int, QLineEdit *>> fields{
        {0, page->account()->lineEdit()},
        {0, page->password()},
        {1, page->get<QLineEdit>("lineEdit_telephone")},
        {1, page->get<QLineEdit>("lineEdit_verify_code_2")},
        {1, page->get<QLineEdit>("lineEdit_mobile_code")},
    };
    QStringList darkest;
    for (const auto &field : fields) {
        tabs->setCurrentIndex(field.first);
        QLineEdit *edit = field.second;
        edit->clear();
        QVERIFY(!edit->placeholderText().isEmpty());
        QCoreApplication::processEvents();
        // Over the white of its page, as it shows.
        const QPixmap picture = edit->grab();
        QImage shot(picture.size(), QImage::Format_RGB32);
        shot.fill(Qt::white);
        // The temporary painter ends with this statement, so the image can be read directly
        // afterwards.
        QPainter(&shot).drawPixmap(0, 0, picture);
        // The text's area: right of the logo, inside the outline.
        int value = 255;
        // Finds the darkest pixel of the text: starting from white, each darker one lowers the
        // value. The margins keep logo and outline, which are darker, out of the measurement.
        for (int y = 6; y < shot.height() - 6; ++y) {
            for (int x = 50; x < shot.width() - 7; ++x)
                value = qMin(value, qGray(shot.pixel(x, y)));
        }
        // Text and value are kept in one string for the failure message. The value is taken back
        // as the part after the last blank, so blanks in the placeholder do no harm.
        darkest << QStringLiteral("%1 %2").arg(edit->placeholderText()).arg(value);
    }
    // One light grey for all.
    for (const QString &field : qAsConst(darkest)) {
        const int value = field.section(QLatin1Char(' '), -1).toInt();
        // Two rules: no field darker than 110, and each exactly as dark as the first. With 160,
        // 160 and 150, for example, the third fails although it is light enough.
        QVERIFY2(value >= 110 && value == darkest.first().section(QLatin1Char(' '), -1).toInt(),
                 qPrintable(darkest.join(QStringLiteral(", "))));
    }
}

// The form's widgets keep Qt's own pointer, and its tab container Qt's own
// focus and scroll buttons: nothing of the look lives in the form beyond
// what its style sheet gives.
void TestKvLoginPage::theFormHasNoLookOfItsOwnBeyondItsStyle()
{
    auto page = openPage();
    QStringList ownCursors;
    for (QWidget *widget : page->dialog->findChildren<QWidget *>()) {
        // The attribute is set only on widgets that were given a pointer of their own, so one
        // inherited from a parent is not reported.
        if (widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor)
            ownCursors << widget->objectName();
    }
    QVERIFY2(ownCursors.isEmpty(), qPrintable(ownCursors.join(QStringLiteral(", "))));
    // An untouched tab widget supplies the defaults, so the test holds for whatever values the Qt
    // version in use has.
    const QTabWidget plain;
    auto *tabs = page->get<QTabWidget>("container");
    QCOMPARE(tabs->focusPolicy(), plain.focusPolicy());
    QCOMPARE(tabs->usesScrollButtons(), plain.usesScrollButtons());
    // Focusable, the tabs still leave the first focus to the account box,
    // and Tab goes from there to the password.
    page->dialog->show();
    // Keyboard focus exists only in the active window; being visible is not enough.
    page->dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page->dialog.get()));
    // The box itself has the focus, not the line edit inside it, which hands its focus on to the
    // box.
    QCOMPARE(QApplication::focusWidget(), page->account());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), page->password());
}

void TestKvLoginPage::screenshots()
{
    QTranslator chinese;
    QVERIFY(chinese.load(TestSupport::programFolder() + QStringLiteral("/OrbelClient.qm")));
    // Installed before any dialog is made, so their texts are translated while they are being
    // built. Each dialog below lives in its own block and is gone before the next one opens.
    QCoreApplication::installTranslator(&chinese);
    const QString folder = TestSupport::outputFolder() + QStringLiteral("/signin");
    QDir().mkpath(folder);
    const auto shoot = [&](Page &page, const QString &name) {
        page.dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.dialog.get()));
        QCoreApplication::processEvents();
        const QPixmap shot = page.dialog->grab();
        // Puts the dialog on a plain grey ground with 16 px on each side, so its edges and any
        // transparent corners can be seen: 32 px more in both directions, drawn from (16, 16).
        QImage desk(shot.size() + QSize(32, 32), QImage::Format_RGB32);
        desk.fill(QColor(0xe4, 0xe8, 0xed));
        QPainter painter(&desk);
        painter.drawPixmap(16, 16, shot);
        painter.end();
        QVERIFY(desk.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    };

    {
        auto page = openPage();
        shoot(*page, QStringLiteral("01-password-first-start"));
    }
    // The first account has its password remembered, which the third picture needs for signing in;
    // the second has none.
    storeHistory({{QStringLiteral("teacher"), kPassword}, {QStringLiteral("13800000009"), QString()}}, true);
    {
        auto page = openPage();
        page->type("lineEditPass", QStringLiteral("wrong"));
        page->click("pushButtonLogin");
        QTRY_VERIFY(!page->info().isEmpty());
        shoot(*page, QStringLiteral("02-password-history-and-error"));
    }
    {
        auto page = openPage();
        // Holds the reply back so that the picture catches the locked form. Afterwards the sign-in
        // is allowed to finish.
        m_server.http().injectFault(QStringLiteral("login"), DevFault::delay(400));
        page->click("pushButtonLogin");
        shoot(*page, QStringLiteral("03-password-signing-in"));
        QTRY_COMPARE_WITH_TIMEOUT(page->accepted.count(), 1, 10000);
    }
    {
        auto page = openPage();
        // Shows the local code without four failed sign-ins; the slot below is called by hand to
        // draw the code.
        page->get<QWidget>("lineEdit_verify_code")->show();
        page->get<QWidget>("pushButton_verify_code")->show();
        QMetaObject::invokeMethod(page->dialog.get(), "UpdateVerifyCode");
        page->type("lineEdit_verify_code", QStringLiteral("AB"));
        shoot(*page, QStringLiteral("04-password-verification-code"));
    }
    {
        auto page = openPage();
        page->showMobileTab();
        shoot(*page, QStringLiteral("05-mobile-first-start"));
    }
    {
        auto page = openPage();
        page->showMobileTab();
        page->type("lineEdit_telephone", kTeacherMobile);
        page->type("lineEdit_verify_code_2", serverImageCode());
        page->click("Btn_getMobileCode");
        QTRY_VERIFY(!page->mobileInfo().isEmpty());
        // One tick by hand, so the picture shows the running countdown without waiting for it.
        QMetaObject::invokeMethod(page->dialog.get(), "onSendVerifyCode");
        // The server answers this code as expired, which leads to the last picture.
        page->type("lineEdit_mobile_code", QStringLiteral("000000"));
        shoot(*page, QStringLiteral("06-mobile-code-sent"));
        page->click("Btn_login");
        QTRY_COMPARE(page->mobileInfo(), QStringLiteral("动态码失效，请重新获取"));
        // The expired code made the dialog ask for a new picture; waiting for it keeps the shot
        // the same from run to run.
        QTRY_VERIFY(isFree(QStringLiteral("updateIamgeCode")));
        shoot(*page, QStringLiteral("07-mobile-code-expired"));
    }
    // Removed before the local translator goes out of scope; other tests compare the untranslated
    // texts.
    QCoreApplication::removeTranslator(&chinese);
}

QTEST_MAIN(TestKvLoginPage)
#include "tst_kvloginpage.moc"
