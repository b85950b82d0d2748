#pragma once

#include <QLatin1String>

// Looks the course pages share.
namespace CoursePageStyle {

// Thin grey scroll bars without arrows.
inline QLatin1String scrollBars()
{
    return QLatin1String("QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
                         "QScrollBar::handle:vertical { background: #d5d9e0; border-radius: 4px; min-height: 30px; }"
                         "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                         "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");
}

} // namespace CoursePageStyle
