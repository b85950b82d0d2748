/*
 * Makes up a student's answer to a question: the decoded right one when asked for and known,
 * otherwise one chosen by the question kind. The random choices come from the caller's generator,
 * so a generator with a fixed seed repeats them.
 */
#include "devquizanswers.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QStringList>
#include <QUrl>

namespace DevQuizAnswers {

namespace {

const QStringList WrongTexts = {QStringLiteral("不知道"), QStringLiteral("上海"), QStringLiteral("42"),
                                QStringLiteral("new york city")};

QStringList optionLetters(const QJsonObject &question)
{
    // The letter is the first character of each option text, so "a. Rome" gives "A"; texts that
    // start otherwise are skipped. Fewer than two letters fall back to A to D, so the caller has
    // something to pick from.
    QStringList letters;
    for (const QJsonValue &entry : question.value(QStringLiteral("answer")).toArray()) {
        const QString text = entry.toString();
        if (!text.isEmpty() && text.at(0).isLetter() && text.at(0).unicode() < 128)
            letters << text.left(1).toUpper();
    }
    if (letters.size() < 2)
        letters = QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    return letters;
}

} // namespace

QString rightAnswer(const QJsonObject &question)
{
    return QUrl::fromPercentEncoding(question.value(QStringLiteral("right")).toString().toUtf8());
}

QString answerFor(const QJsonObject &question, bool right, QRandomGenerator &random)
{
    const int kind = question.value(QStringLiteral("qType")).toInt();
    const QString expected = rightAnswer(question);
    // A question without a right answer goes on to the choices below even when `right` is set.
    if (right && !expected.isEmpty())
        return expected;
    switch (kind) {
    case 12: // true or false
    case 20: // a poll
        return expected == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
    case 13: // a blank
        return WrongTexts.at(int(random.bounded(WrongTexts.size())));
    default: {
        const QStringList letters = optionLetters(question);
        QStringList chosen{letters.at(int(random.bounded(letters.size())))};
        // Now and then a pair of options, in order, as a student's page sends them.
        if (kind == 11 && random.bounded(2) == 0) {
            const QString second = letters.at(int(random.bounded(letters.size())));
            if (!chosen.contains(second))
                chosen << second;
            chosen.sort();
        }
        const QString answer = chosen.join(QLatin1Char(','));
        if (answer != expected)
            return answer;
        // The pick happened to be right, so the first other letter is taken: with "B" expected and
        // A to D on offer, "A".
        for (const QString &letter : letters) {
            if (letter != expected)
                return letter;
        }
        return answer;
    }
    }
}

} // namespace DevQuizAnswers
