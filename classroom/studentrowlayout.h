#pragma once

#include <QModelIndex>
#include <QRect>
#include <QString>
#include <QStringList>

class QFontMetrics;

// What a student row of the roster tree shows, read from the model once.
struct StudentRowData
{
    int uid = -1;
    int token = -1;
    int kind = -1;
    QString name;
    QString thumb;
    QString mobile;
    bool present = false;
    bool handUp = false;
    bool speaking = false;
    bool chatForbidden = false;
    bool micAnswered = false;
    bool micPassed = false;
    int fullScreen = -1;
    int doneState = 0;
    int deviceCode = 0;
    int callState = -1;
    int deviceOrder = 0;
    bool loginPending = false;
    QStringList loginIds;

    static StudentRowData fromIndex(const QModelIndex &index);
    // Drawn as a class member, with its icons and menu.
    bool isMember() const { return present && kind == 0; }
};

// Where each part of a student row goes. One computation serves painting
// and the hit test of a press, so what is clicked is what was drawn. Empty
// rectangles are parts the row does not show.
struct StudentRowLayout
{
    QRect avatar;
    QRect name;
    QString nameText; // elided
    QRect mobile;
    QString mobileText;
    QRect voice;
    QRect testMic;
    QRect device;
    QRect fullScreen;
    QRect hand;
    QRect confirm;
    QRect allowLogin;
    QRect refuseLogin;

    // `hovered`: the cursor is over the row; `handsForbidden`: raised hands
    // are not drawn; `userType` of the signed-in account.
    static StudentRowLayout compute(const QRect &optionRect, const StudentRowData &row, const QFontMetrics &metrics,
                                    bool hovered, bool handsForbidden, int userType);
};
