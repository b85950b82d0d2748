#pragma once

#include <QLoggingCategory>

// The answer-sheet engine and the quick-test page log every question,
// answer and page call; QT_LOGGING_RULES can quieten them
// ("orbel.activities.quiz.debug=false").
Q_DECLARE_LOGGING_CATEGORY(lcQuiz)
