#pragma once

#include <QJsonObject>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

class QLabel;

namespace Ui {
class CoursePan;
}

// The card of one course in the course list: its picture with the kind
// badge, its name, the first classes with their sections, and its sub name
// as a tag. A press on the card asks for the course's detail page.
class CoursePan : public QWidget
{
    Q_OBJECT

public:
    // Classes listed under a course's name.
    static constexpr int ShownClasses = 3;

    explicit CoursePan(QWidget *parent = nullptr);
    ~CoursePan() override;

    void SetData(const QJsonObject &course);
    QJsonObject course() const { return m_course; }
    QPixmap picture() const { return m_picture; }
    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }

    // The grey lines of the first classes: name, sections and the current
    // section, `scheduleWord` between the last two.
    static QString classLines(const QJsonObject &course, const QString &scheduleWord);
    // Shows a non-empty sub name as a centred tag of its own width; hides an empty one.
    static void showSubname(QLabel *tag, const QString &subname);

signals:
    void mousedoubleclick(int index);

public slots:
    void FinishLoadPicture(const QUrl &url);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showPicture();

    Ui::CoursePan *ui;
    int m_index = 8;
    QUrl m_pictureUrl;
    QJsonObject m_course;
    QPixmap m_picture;
};
