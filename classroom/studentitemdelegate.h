#pragma once

#include "popmenu.h"

#include <QHash>
#include <QItemDelegate>
#include <QMap>
#include <QPixmap>

class StudentRowLayout;
class StudentTreeView;
struct StudentRowData;

// Draws the rows of the roster tree (the model gives no display text) and
// turns presses on a row's icons into classroom commands: the speaking
// icon stops the student, the raised hand gives the floor, the login
// buttons answer a QR sign-in. It also owns the per-student menu that
// opens over a class member's avatar.
class StudentItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit StudentItemDelegate(StudentTreeView *view);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // A press at `pos` (viewport coordinates) on the row `index` drawn in
    // `rect`: true when it hit an icon and its command was given.
    bool handlePress(const QModelIndex &index, const QRect &rect, const QPoint &pos);
    // The cursor moved to `pos` over the row: opens the menu over a class
    // member's avatar, hides it when the cursor left that row's avatar.
    void handleHover(const QModelIndex &index, const QRect &rect, const QPoint &pos);
    // The rows moved or changed: an open menu follows its student's state,
    // and closes when the row it stands beside is no longer that student's.
    void followMenuRow();

    PopMenu *popMenu() const { return m_menu; }
    // The layout of the row `index` drawn in `rect`, as painting uses it.
    StudentRowLayout rowLayout(const QModelIndex &index, const QRect &rect, const StudentRowData &row) const;

    static QString deviceIcon(int deviceCode);
    // Every pixel grey by (11 R + 16 G + 5 B) / 32, alpha kept.
    static QImage greyed(const QImage &image);

signals:
    void HideMenu();
    void MenuRequest(QPoint pos);
    void smsRequests();

public slots:
    void ShowPopMenu(QPoint pos);
    void ThumbUp(QString uid);
    void StopSpeaking(int uid, int token);
    void InviteToSpeak(int uid, int token);
    void allowLogin(int uid, int token, QString id);
    void refuseLogin(int uid, int token, QString id);
    void sendSMStoOffline();
    void sendSMS(QStringList mobiles);

private:
    QPixmap avatar(const StudentRowData &row) const;
    void paintHeader(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    void paintStudent(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    StudentTreeView *m_view;
    PopMenu *m_menu;
    PopMenu::State m_pendingState;
    // The avatar's centre (viewport coordinates) the menu opens or stands beside.
    QPoint m_pendingAnchor;
    QPoint m_menuAnchor;
    bool m_followScheduled = false;
    mutable QHash<QString, QPixmap> m_avatars;
    mutable QHash<QString, QPixmap> m_greyAvatars;
};
