/*
 * Maps a template's form and its right answer to a question kind and a posted type; only the
 * choice and single-or-multiple forms look at the answer, to tell one entry from several.
 */
#include "templatequestion.h"

#include <QUrl>

namespace QuizKind {

bool hasSeveralEntries(const QString &rightAnswer)
{
    const QString decoded = QUrl::fromPercentEncoding(rightAnswer.toUtf8());
    // Empty parts count: "A," gives two entries, while an empty answer gives one part and so is
    // single.
    return decoded.split(QLatin1Char(','), Qt::KeepEmptyParts).size() >= 2;
}

int of(TEMPLATE_QUESTION form, const QString &rightAnswer)
{
    switch (form) {
    case TemplateChoice:
        return hasSeveralEntries(rightAnswer) ? MultipleChoice : SingleChoice;
    case TemplateTrueFalse:
        return TrueFalse;
    case TemplateFillBlank:
        return FillBlank;
    case TemplateInteractive:
        return Interactive;
    case TemplateSingleOrMulti:
        return hasSeveralEntries(rightAnswer) ? Multiple : Single;
    default:
        return None;
    }
}

int postedForm(TEMPLATE_QUESTION form, const QString &rightAnswer)
{
    switch (form) {
    case TemplateChoice:
        return hasSeveralEntries(rightAnswer) ? 2 : 1;
    case TemplateTrueFalse:
        return 3;
    case TemplateFillBlank:
        return 4;
    default:
        return -1;
    }
}

} // namespace QuizKind
