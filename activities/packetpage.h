#pragma once

#include <QString>

class RedPacketDialog;

// What every page of the red-packet dialog tells the dialog's header when it
// becomes the current page: its title and which parts of the header show.
// A second base beside the page's widget class; found with dynamic_cast.
class PacketPage
{
public:
    virtual ~PacketPage() = default;

    // Remembers the dialog and applies this page's header to it.
    virtual void applyToDialog(RedPacketDialog *dialog);

protected:
    QString title;
    bool showInfoPanel = false;
    bool showRecordsButton = false;
    bool showBackButton = false;
    bool showCountBar = false;
    // Not owned; null until the page was first shown in a dialog.
    RedPacketDialog *dialog = nullptr;
};
