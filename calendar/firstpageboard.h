#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

class BoardBlock;
class QLabel;
class QMovie;
class QPushButton;

// The teacher's day at a glance: lessons still to teach today and those
// done, homework awaiting marking and homework still to be handed in, with
// the way to the homework pages and the time of the last refresh.
class FirstPageBoard : public QWidget
{
    Q_OBJECT

public:
    explicit FirstPageBoard(QWidget *parent = nullptr);

    QString homeworkUrl() const { return m_homeworkUrl; }
    BoardBlock *block(int index) const { return m_blocks.value(index); }
    QLabel *refreshTimeLabel() const { return m_refreshTime; }
    QLabel *loadingLabel() const { return m_loading; }

signals:
    void gotoLiveingTable();

public slots:
    void on_pushButton_update_clicked();
    void on_pushButton_1_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();

private:
    void finishRefresh(const QJsonObject &reply, const QString &errorText);
    void fillBlocks(int waitPlan, int endPlan, int needReply, int needCommit);
    void openHomework();

    QString m_homeworkUrl;
    QLabel *m_loading;
    QLabel *m_refreshTime;
    QPushButton *m_update;
    QList<BoardBlock *> m_blocks;
    QList<QPushButton *> m_buttons;
    QMovie *m_movie = nullptr;
};
