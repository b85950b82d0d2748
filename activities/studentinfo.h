#pragma once

#include <QJsonObject>
#include <QMetaType>

// A student as the answer-sheet messages carry it; kept whole, read by no one.
class StudentInfo
{
public:
    StudentInfo() = default;
    explicit StudentInfo(const QJsonObject &object)
        : m_object(object)
    {}

    QJsonObject object() const { return m_object; }

private:
    QJsonObject m_object;
};

Q_DECLARE_METATYPE(StudentInfo)
