#pragma once

#include <QWidget>

class QStackedWidget;

// The one main window with its course-list and live-class pages.
// Placeholder until the classroom window lands.
class KvBasicFrame : public QWidget
{
    Q_OBJECT

public:
    explicit KvBasicFrame(QWidget *parent = nullptr);

    void GoToCourseList();

private:
    QStackedWidget *m_pages;
};
