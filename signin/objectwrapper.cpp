#include "objectwrapper.h"

ObjectWrapper::ObjectWrapper(const QMap<QString, QObject *> &objects)
{
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        m_objects.insert(it.key(), it.value());
        if (it.value())
            connect(it.value(), &QObject::destroyed, this, &ObjectWrapper::objectDestoried, Qt::UniqueConnection);
    }
}

QObject *ObjectWrapper::GetObject(const QString &name)
{
    return m_objects[name].data();
}

// Drops every name of the destroyed object, so an object registered under
// two names is never handed out after it is gone.
void ObjectWrapper::objectDestoried()
{
    QObject *gone = sender();
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        if (it.value().isNull() || it.value().data() == gone)
            it = m_objects.erase(it);
        else
            ++it;
    }
}
