#include "studentfiltermodel.h"

#include "studentrole.h"

#include "service/tzwebsocketmode.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

// A uid's place in the speaking list; 0 when it is not there.
int speakingPosition(const QList<UidToken> &speaking, int uid)
{
    for (int i = 0; i < speaking.size(); ++i) {
        if (speaking.at(i).uid() == uid)
            return i;
    }
    return 0;
}

} // namespace

StudentFilterModel::StudentFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setFilterRole(StudentRole::FilterName);
    setFilterKeyColumn(0);
    setDynamicSortFilter(true);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setRecursiveFilteringEnabled(false);
}

QString StudentFilterModel::keywordPattern(const QString &keyword)
{
    QStringList words = keyword.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        word = QRegularExpression::escape(word);
    return QString::fromLatin1(StudentFilterMarker) + QLatin1Char('|') + words.join(QLatin1Char('|'));
}

void StudentFilterModel::SetKeyword(const QString &keyword)
{
    setFilterRegularExpression(
        QRegularExpression(keywordPattern(keyword), QRegularExpression::CaseInsensitiveOption));
}

bool StudentFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (left.data(StudentRole::GroupHeader).toBool())
        return QSortFilterProxyModel::lessThan(left, right);

    const bool leftSpeaking = left.data(StudentRole::Speaking).toBool();
    const bool rightSpeaking = right.data(StudentRole::Speaking).toBool();
    if (rightSpeaking != leftSpeaking)
        return rightSpeaking;
    // The speaking list is copied only for the rare pairs that need it: a
    // large class sorts thousands of pairs in a burst of arrivals.
    const auto laterInSpeakingList = [&left, &right] {
        const QList<UidToken> speaking = TzWebsocketMode::instance()->GetSpeakingUids();
        return speakingPosition(speaking, left.data(StudentRole::Uid).toInt())
            > speakingPosition(speaking, right.data(StudentRole::Uid).toInt());
    };
    if (leftSpeaking)
        return laterInSpeakingList();

    const bool leftHand = left.data(StudentRole::HandUp).toBool();
    const bool rightHand = right.data(StudentRole::HandUp).toBool();
    if (rightHand != leftHand)
        return rightHand;
    if (leftHand)
        return laterInSpeakingList();

    const int leftGood = left.data(StudentRole::GoodCount).toInt();
    const int rightGood = right.data(StudentRole::GoodCount).toInt();
    if (leftGood != rightGood)
        return leftGood < rightGood;
    const int leftUid = left.data(StudentRole::Uid).toInt();
    const int rightUid = right.data(StudentRole::Uid).toInt();
    if (leftUid != rightUid)
        return leftUid > rightUid;
    return left.data(StudentRole::Token).toInt() > right.data(StudentRole::Token).toInt();
}
