#pragma once

#include <QString>

// The question forms of the server's template lists.
enum TEMPLATE_QUESTION {
    TemplateNone = 0,
    TemplateChoice = 1,
    TemplateInteractive = 2,
    TemplateTrueFalse = 3,
    TemplateFillBlank = 4,
    TemplateSingleOrMulti = 5,
};

namespace QuizKind {

enum {
    None = -1,
    Single = 1,
    Multiple = 2,
    PreparedChoice = 3,
    PreparedMultiple = 4,
    PreparedFill = 5,
    SingleChoice = 10,
    MultipleChoice = 11,
    TrueFalse = 12,
    FillBlank = 13,
    Interactive = 20,
};

// The question kind of a quick test of the form with that right answer. The
// answer is judged in its decoded form: the page's "A%2CC" is two entries.
int of(TEMPLATE_QUESTION form, const QString &rightAnswer);
// The "type" a posted quick test carries: 1 single, 2 multiple choice, 3
// true or false, 4 fill in the blank, -1 otherwise.
int postedForm(TEMPLATE_QUESTION form, const QString &rightAnswer);
bool hasSeveralEntries(const QString &rightAnswer);

} // namespace QuizKind
