/*
 * Fills a course card from one JSON object. A picture the shared KvImageHelper already has is
 * scaled and shown at once; otherwise the card listens to the helper's UrlImageLoaded and picks
 * out its own address in FinishLoadPicture. The class lines and the sub name tag are built by
 * static methods that need no card.
 */
#include "coursepan.h"
#include "ui_coursepan.h"

#include "coursefields.h"

#include "core/kvconfig.h"
#include "core/kvimagehelper.h"

#include <QMouseEvent>

namespace {

const QSize kPictureSize(260, 150);

QString greyLine()
{
    return QStringLiteral(
        " <p><span style = \"font-size:9pt;font-family:'Microsoft YaHei';color:#999999;\">%1</span></p>");
}

QString titleTemplate()
{
    return QStringLiteral(
        "<p><span style = \"font-size:12pt;font-family:'Microsoft YaHei';color:#333333;\">%1</span></p>%2");
}

} // namespace

CoursePan::CoursePan(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CoursePan)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    KvConfig::loadQss(this, QStringLiteral(":/qss/CoursePan.qss"));
}

CoursePan::~CoursePan()
{
    delete ui;
}

QString CoursePan::classLines(const QJsonObject &course, const QString &scheduleWord)
{
    QString lines;
    // With five classes the first three get a line; with none the text stays empty and the course
    // name stands alone.
    const QList<QJsonObject> classes = CourseFields::GetClassList(course);
    for (int i = 0; i < std::min(int(classes.size()), ShownClasses); ++i) {
        const QJsonObject &schoolClass = classes.at(i);
        // The server's names are escaped (the words between them are our own
        // markup): unescaped, a "<" in a name starts a tag, and the rest of
        // the name does not show.
        const QString line = CourseFields::GetClassName(schoolClass).toHtmlEscaped() + tr("&nbsp;&nbsp;SectionNum:")
            + CourseFields::GetSectionNum(schoolClass) + scheduleWord
            + CourseFields::GetSectionName(schoolClass).toHtmlEscaped();
        lines += greyLine().arg(line);
    }
    return lines;
}

void CoursePan::showSubname(QLabel *tag, const QString &subname)
{
    if (subname.isEmpty()) {
        tag->hide();
        return;
    }
    tag->setText(subname);
    tag->setAlignment(Qt::AlignCenter);
    // The width follows the tag's own font: a sub name 40 pixels wide gives a tag of 64, with 12
    // left free on each side of the centred text.
    tag->setFixedWidth(tag->fontMetrics().horizontalAdvance(subname) + 24);
    tag->show();
}

void CoursePan::SetData(const QJsonObject &course)
{
    m_course = course;
    m_pictureUrl = CourseFields::GetCourseImg(course);
    const QPixmap picture = KvImageHelper::GetUrlPixmap(m_pictureUrl);
    if (picture.isNull()) {
        // Without UniqueConnection, a second SetData before the picture arrives would connect the
        // slot twice.
        connect(KvImageHelper::instance(), &KvImageHelper::UrlImageLoaded, this, &CoursePan::FinishLoadPicture,
                Qt::UniqueConnection);
    } else {
        m_picture = picture.scaled(kPictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    showPicture();
    ui->labelPicture->setMode(1);
    ui->labelPicture->setKind(CourseFields::GetCourseType(course));

    showSubname(ui->labelOstrel10, CourseFields::GetSubname(course));

    // One pass, so a "%2" inside a course name stays text; escaped, as the
    // class lines: a "<" in it would hide the rest of the name.
    ui->labelCourseInfo->setText(titleTemplate().arg(CourseFields::GetCourseName(course).toHtmlEscaped(),
                                                     classLines(course, tr("&nbsp;&nbsp;schedule:"))));
}

void CoursePan::FinishLoadPicture(const QUrl &url)
{
    // The helper is shared, so the signal also comes for other addresses; those are passed over
    // and the card goes on listening.
    if (url != m_pictureUrl)
        return;
    const QPixmap picture = KvImageHelper::GetUrlPixmap(url);
    if (!picture.isNull())
        m_picture = picture.scaled(kPictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    showPicture();
    // The wait ends even if the picture came out null: m_picture then stays as it was, and only
    // another SetData starts listening again.
    disconnect(KvImageHelper::instance(), &KvImageHelper::UrlImageLoaded, this, &CoursePan::FinishLoadPicture);
}

void CoursePan::showPicture()
{
    if (m_picture.isNull())
        ui->labelPicture->clear();
    else
        ui->labelPicture->setPixmap(m_picture);
}

void CoursePan::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // Despite the signal's name, one press of any mouse button is enough. The index sent is 8
    // until setIndex gives another.
    emit mousedoubleclick(m_index);
}
