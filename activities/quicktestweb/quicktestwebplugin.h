#pragma once

#include "activities/quicktestwebpage.h"

#include <QObject>

// The web plugin: builds the quick-test page in Qt WebEngine.
class QuickTestWebPlugin
    : public QObject
    , public QuickTestWebFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuickTestWebFactory_iid)
    Q_INTERFACES(QuickTestWebFactory)

public:
    QuickTestWebPage *create(QWidget *parent, QObject *base) override;
};
