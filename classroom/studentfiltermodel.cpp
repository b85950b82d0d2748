#include "studentfiltermodel.h"

#include "sqltreemodel.h"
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

StudentSortKey sortKeyOf(const QModelIndex &index)
{
    QModelIndex source = index;
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(source.model()))
        source = proxy->mapToSource(source);
    if (const auto *tree = qobject_cast<const SqlTreeModel *>(source.model()))
        return tree->sortKey(source);
    // Any other model is read role by role.
    return {index.data(StudentRole::Speaking).toBool(), index.data(StudentRole::HandUp).toBool(),
            index.data(StudentRole::GoodCount).toInt(), index.data(StudentRole::Uid).toInt(),
            index.data(StudentRole::Token).toInt()};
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
    // Each word is looked for as written: read as a pattern, a "(" or "["
    // typed into the search makes it invalid and the list shows no student
    // (nor group) at all, and a "." matches any character.
    for (QString &word : words)
        word = QRegularExpression::escape(word);
    return QString::fromLatin1(StudentFilterMarker) + QLatin1Char('|') + words.join(QLatin1Char('|'));
}

void StudentFilterModel::SetKeyword(const QString &keyword)
{
    setFilterRegularExpression(QRegularExpression(keywordPattern(keyword), QRegularExpression::CaseInsensitiveOption));
}

bool StudentFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Without a keyword every row passes: a student coming online is not
    // read and matched for nothing.
    static const QString everyRow = keywordPattern(QString());
    if (filterRegularExpression().pattern() == everyRow)
        return true;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

bool StudentFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (left.data(StudentRole::GroupHeader).toBool())
        return QSortFilterProxyModel::lessThan(left, right);

    const StudentSortKey l = sortKeyOf(left);
    const StudentSortKey r = sortKeyOf(right);
    if (r.speaking != l.speaking)
        return r.speaking;
    // The speaking list is copied only for the rare pairs that need it: a
    // large class sorts thousands of pairs in a burst of arrivals.
    if (l.speaking) {
        const QList<UidToken> speaking = TzWebsocketMode::instance()->GetSpeakingUids();
        return speakingPosition(speaking, l.uid) > speakingPosition(speaking, r.uid);
    }
    if (r.handUp != l.handUp)
        return r.handUp;
    if (l.handUp) {
        const QList<UidToken> speaking = TzWebsocketMode::instance()->GetSpeakingUids();
        const int leftPosition = speakingPosition(speaking, l.uid);
        const int rightPosition = speakingPosition(speaking, r.uid);
        qDebug().noquote().nospace() << "left :" << ' ' << left.data(StudentRole::Name).toString() << " time:" << ' '
                                     << left.data(StudentRole::HandUpTime).toInt();
        qDebug().noquote().nospace() << "right :" << ' ' << right.data(StudentRole::Name).toString() << " time:" << ' '
                                     << right.data(StudentRole::HandUpTime).toInt();
        qDebug().nospace() << "indexleft :" << ' ' << leftPosition << " indexright:" << ' ' << rightPosition;
        return leftPosition > rightPosition;
    }
    if (l.goodCount != r.goodCount)
        return l.goodCount < r.goodCount;
    if (l.uid != r.uid)
        return l.uid > r.uid;
    return l.token > r.token;
}
