/*
 * Shows one lesson as a card with its time, picture, title, class and section lines, and a button
 * to enter the class. SetLesson keeps a full copy of the record, shortens the caller's record for
 * display and fills the labels from that; the button later passes the kept copy to
 * CalendarServices. A picture that arrives afterwards comes in through FinishPictureLoad.
 */
#include "form.h"
#include "ui_form.h"

#include "calendarservices.h"
#include "lessonjson.h"

#include "core/kvconfig.h"
#include "core/kvimagehelper.h"

#include <QDebug>

namespace {

const QSize kPictureSize(136, 72);
// Longer titles and descriptions are cut to this many characters.
constexpr int kShownLength = 20;

QString timeTemplate()
{
    return QStringLiteral("<blockquote><p align=\"left\" > < span style = "
                          "\"font-size:16pt;font-weight:300;color:#333333\">%1</span></p></blockquote>");
}

// %1 takes the title, %2 the class with its number of sections, %3 the current section with its
// description.
QString infoTemplate()
{
    return QStringLiteral("<blockquote><p><span style=\"margin-top:10px;font-size:14px;font-weight:600;color:#333333;"
                          "font-family:'微软雅黑';\">%1</span></p>\t\t\t\t\t\t\t\t   "
                          "<p><span style= \"margin-top:20px;font-size:12px;color:#666666;font-family:'微软雅黑';\">"
                          "%2</span></p>\t\t\t\t\t\t          "
                          "<p><span style=\"margin-top:20px;font-size:12px;color:#666666;font-family:'微软雅黑';\">"
                          "%3</span></p></blockquote> ");
}

} // namespace

Form::Form(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Form)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    KvConfig::loadQss(this, QStringLiteral(":/qss/CourseViewPan.qss"));
    connect(ui->pushButtonStartClass, &QPushButton::clicked, this, &Form::StartClass);
    ui->labelPicture->setMode(KvLabel::SectionMode);
}

Form::~Form()
{
    delete ui;
}

void Form::SetLesson(LessonRecord &record)
{
    // Copied before the names are shortened below, so enterClass gets them whole. The record is a
    // reference: the caller's own className and sectionName do lose these words.
    m_record = record;

    // The server's texts are escaped: a "<" or "&" in them would be read as markup and the text after it lost.
    ui->labelTime->setText(timeTemplate().arg(record.startTime.toHtmlEscaped()));
    showPicture(record.picture);
    if (record.multiPlay) {
        ui->labelPicture->setMode(KvLabel::MultiPlayMode);
        ui->labelPicture->setShowBadge(true);
        ui->labelPicture->setBadgeText(tr("多人互动"));
    } else {
        // Set back explicitly, or a card filled a second time would keep the badge of its earlier
        // lesson.
        ui->labelPicture->setMode(KvLabel::SectionMode);
        ui->labelPicture->setShowBadge(false);
    }

    // The card has little room: "class" and the section's counting words
    // are implied by the layout.
    record.className.remove(QStringLiteral("班"));
    // "第3课时" becomes "3". Each remove takes out every occurrence, not just one at the start or
    // end.
    record.sectionName.remove(QStringLiteral("第"));
    record.sectionName.remove(QStringLiteral("章"));
    record.sectionName.remove(QStringLiteral("课时"));

    const QString desc = record.sectionDesc.size() < kShownLength
        ? record.sectionDesc
        : record.sectionDesc.left(kShownLength) + QStringLiteral("....");
    // A title of 25 characters shows its first 20 and four dots. Cutting comes before escaping, as
    // a cut through "&amp;" would leave a broken entity.
    const QString shownTitle = record.title.size() <= kShownLength
        ? record.title
        : record.title.left(kShownLength) + QStringLiteral("....");
    const QString line2 = tr("Class %1|   ").arg(record.className) + tr("    Total sections: %1 ").arg(record.num);
    const QString line3 = tr("Current section: %1     ").arg(record.sectionName) + desc;
    // One pass, so a "%2" inside a title stays text; escaped as the time above.
    ui->labelCourseInfo->setText(
        infoTemplate().arg(shownTitle.toHtmlEscaped(), line2.toHtmlEscaped(), line3.toHtmlEscaped()));
    // Needs the shortened name, so it has to follow the removals above.
    ui->labelPicture->setSectionText(record.sectionName);

    setButtonState(record);
}

void Form::setButtonState(const LessonRecord &record)
{
    QPushButton *button = ui->pushButtonStartClass;
    // Text and enabled state start afresh for each lesson, since a card may have been disabled by
    // the one before. For user type 1, a type outside 0 to 4 keeps this status text.
    button->setText(record.status);
    button->setEnabled(true);
    const int type = record.type.toInt();
    if (record.userType == 1) {
        // Tested before the type, so an offline course stays disabled even when its type is 0,
        // which would otherwise read "Start Class".
        if (record.courseType.toInt() == 3) {
            button->setText(tr("Offline Class"));
            button->setEnabled(false);
        } else if (type == 0 || type == 1) {
            button->setText(tr("Start Class"));
        } else if (type == 2 || type == 3) {
            button->setText(tr("Continue"));
        } else if (type == 4) {
            button->setText(tr("Not Begin"));
            button->setEnabled(false);
        }
    } else if (type == 4) {
        button->setText(tr("Not Begin"));
        button->setEnabled(false);
    } else {
        button->setText(tr("ManageClass"));
    }
}

void Form::StartClass()
{
    CalendarServices::instance()->enterClass(m_record);
}

void Form::FinishPictureLoad(const QUrl &url)
{
    // Pictures of other lessons are passed over, and the card keeps listening until its own
    // arrives.
    if (url != LessonJson(m_lesson).thumb())
        return;
    m_record.picture = KvImageHelper::GetUrlPixmap(url);
    showPicture(m_record.picture);
    disconnect(KvImageHelper::instance(), &KvImageHelper::UrlImageLoaded, this, &Form::FinishPictureLoad);
}

void Form::showPicture(const QPixmap &picture)
{
    // Clearing removes the picture of an earlier lesson; a null pixmap has nothing to scale.
    if (picture.isNull())
        ui->labelPicture->clear();
    else
        ui->labelPicture->setPixmap(picture.scaled(kPictureSize, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
