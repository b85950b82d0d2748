#pragma once

#include <QMenu>

// The program's styled popup menu (":/qss/KvMenu.qss"): white, rounded, no
// system shadow. Menus with the property deviceMenu=true get the grey look
// of the device menus.
class KvMenu : public QMenu
{
    Q_OBJECT

public:
    explicit KvMenu(QWidget *parent = nullptr);

    // Whether the system shadow of menu windows has been turned off; done
    // once per process, when the first menu gets its native window.
    static bool classShadowRemoved();

protected:
    bool event(QEvent *event) override;
};
